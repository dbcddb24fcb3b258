/*
 * Turns each server event into an awaited sequence of reaction callbacks, or into a change of the
 * process-wide stocktaking flag. Event kinds without a case of their own do nothing. A version
 * update is the only reaction with state: versionUpdate() either asks an approved admin whether to
 * leave, or marks the update as pending while a payment runs. The owner has to call
 * paymentFinished() afterwards, since nothing here watches the payment itself.
 */
#include "net/servereventhandler.h"

#include "core/language.h"
#include "net/serverpushlistener.h"
#include "net/sharedcalls.h"

namespace brelo::net {

ServerEventReactions sharedHolderReactions()
{
    ServerEventReactions reactions;
    reactions.refreshSalesroomInfo = [] { return fetchSalesroomInfo(); };
    reactions.refreshGlobalSettings = [] { return fetchGlobalSettings(); };
    reactions.refreshBanks = [] { return reloadBankList(); };
    return reactions;
}

QCoro::Task<> ServerEventHandler::handle(ServerEventKind kind)
{
    switch (kind) {
    case ServerEventKind::salesroomInfo:
        if (r_.refreshSalesroomInfo)
            co_await r_.refreshSalesroomInfo();
        break;
    case ServerEventKind::globalSettings:
        if (r_.refreshGlobalSettings)
            co_await r_.refreshGlobalSettings();
        // Runs after the awaited refresh, so whatever is read again after the drop finds the
        // result of that fetch.
        if (r_.dropDispatcherSettings)
            r_.dropDispatcherSettings();
        break;
    case ServerEventKind::bank:
        if (r_.refreshBanks)
            co_await r_.refreshBanks();
        break;
    case ServerEventKind::versionUpdate:
        co_await versionUpdate();
        break;
    case ServerEventKind::beginStockTaking:
        ServerNotifiers::instance().setUnderStocktaking(true);
        break;
    case ServerEventKind::finishStockTaking:
        ServerNotifiers::instance().setUnderStocktaking(false);
        break;
    default:
        break;
    }
}

QCoro::Task<> ServerEventHandler::paymentFinished()
{
    if (versionUpdatePending_)
        co_await versionUpdate();
}

QCoro::Task<> ServerEventHandler::versionUpdate()
{
    // Two events in a row must not stack two questions.
    if (asking_)
        co_return;
    // Without a gate or a presenter the event is dropped, not kept as pending.
    if (!r_.exitGate || !r_.presenter)
        co_return;
    if (r_.exitGate->paymentInProgress()) {
        versionUpdatePending_ = true;
        co_return;
    }
    versionUpdatePending_ = false;
    // Set before the first wait, so it covers both the password check and the question.
    asking_ = true;
    const bool admin = co_await r_.exitGate->adminApproved();
    std::optional<bool> yes;
    if (admin)
        yes = co_await r_.presenter->askYesNoCancel(core::pick(QStringLiteral("خروج"), QStringLiteral("Closing Application")),
                                                    core::pick(QStringLiteral("از برلو خارج می شوید؟"),
                                                               QStringLiteral("Do you want to leave Brelo?")));
    asking_ = false;
    // Without approval yes stays empty, and an empty optional does not equal true, so only an
    // explicit yes exits.
    if (yes == true && r_.exitApplication)
        r_.exitApplication();
}

} // namespace brelo::net
