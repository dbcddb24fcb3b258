#include "sim/server/updatearchive.h"

#include "core/json.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace brelo::sim {

QByteArray UpdateArchive::defaultArchive()
{
    // End of central directory record of an empty zip.
    return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
}

void UpdateArchive::addRoutes(QHttpServer &server)
{
    server.route(QStringLiteral("/Updater/downloadFile"), [this](const QHttpServerRequest &request) {
        lastBody_ = request.body();
        const auto body = core::parseJson(request.body());
        const bool kiosk = body && body->is_object() && body->contains("partName")
            && (*body)["partName"].is_string() && (*body)["partName"].get<std::string>() == "kiosk";
        if (!kiosk)
            return QHttpServerResponse(QHttpServerResponder::StatusCode::BadRequest);
        ++downloads_;
        return QHttpServerResponse(QByteArrayLiteral("application/zip"), archive_);
    });
}

} // namespace brelo::sim
