/*
 * Asks the server for one good by id and turns the JSON answer into a GoodLookupReply. getGoodById
 * posts the id and hands an OK body to readReply, which checks its shape before building the good.
 * A malformed body is thrown from there and ends in the same default reply as a failed request.
 */
#include "kiosk/goodlookup.h"

#include "core/applog.h"
#include "core/modelread.h"

namespace brelo::kiosk {

using core::Json;

namespace {

GoodLookupReply readReply(const Json &data)
{
    if (!data.is_object())
        throw core::ModelError("the reply is not a map");
    std::optional<std::vector<core::AttributeDefinition>> definitions;
    if (const Json *atbs = core::member(data, "atbs")) {
        if (!atbs->is_array())
            throw core::ModelError("\"atbs\" is not a list");
        // One entry that is not a map rejects the whole reply, before any definition is converted.
        for (const Json &element : *atbs)
            if (!element.is_object())
                throw core::ModelError("an element of \"atbs\" is not a map");
        definitions = core::attributeDefinitionsFromJson(*atbs);
    }
    const Json *good = core::member(data, "good");
    if (!good)
        return {core::ApiStatus::notFound, std::nullopt};
    if (!good->is_object())
        throw core::ModelError("\"good\" is not a map");
    // Read for its type only: no decision of the kiosk depends on it.
    core::optionalBool(data, "groupIsActive");
    // The span only views definitions, so that vector must outlive the kioskGoodFromJson call
    // below.
    std::optional<std::span<const core::AttributeDefinition>> shared;
    if (definitions)
        shared = std::span<const core::AttributeDefinition>(*definitions);
    return {core::ApiStatus::none, core::kioskGoodFromJson(*good, shared)};
}

} // namespace

QCoro::Task<GoodLookupReply> getGoodById(std::optional<core::ObjectId> id, net::CancelToken cancel)
{
    if (!id)
        co_return GoodLookupReply{core::ApiStatus::notFound, std::nullopt};
    try {
        const Json body = core::toStd(id->toHex());
        const auto reply = co_await net::createApiClient(0).post(QStringLiteral("Good/getGoodById"), body, cancel);
        // A default reply carries serverException; the handlers below fall through to the same
        // one.
        if (!reply.isOkWithBody())
            co_return GoodLookupReply{};
        co_return readReply(reply.body);
    } catch (const net::HttpError &e) {
        if (!e.isCancellation())
            core::writeAppLog(QStringLiteral("Get Good By Id Exception: ") + QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get Good By Id Exception: ") + QString::fromUtf8(e.what()));
    }
    co_return GoodLookupReply{};
}

} // namespace brelo::kiosk
