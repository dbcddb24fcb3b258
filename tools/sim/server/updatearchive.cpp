#include "sim/server/updatearchive.h"

#include "core/json.h"

namespace brelo::sim {

QByteArray UpdateArchive::defaultArchive()
{
    // End of central directory record of an empty zip.
    return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
}

std::optional<ScriptedReply> UpdateArchive::answer(const RecordedRequest &request)
{
    if (request.path != QLatin1String("Updater/downloadFile"))
        return std::nullopt;
    const auto body = core::parseJson(request.body);
    const bool kiosk = body && body->is_object() && body->contains("partName") && (*body)["partName"].is_string()
        && (*body)["partName"].get<std::string>() == "kiosk";
    if (!kiosk)
        return ScriptedReply::json(400, core::Json{{"message", "unknownPart"}});
    ++downloads_;
    return ScriptedReply::text(200, archive_, "application/zip");
}

} // namespace brelo::sim
