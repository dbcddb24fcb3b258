#pragma once
// Shared by the kiosk logic tests: goods made the way the server sends them (with the sample
// café's attribute definitions), a presenter whose dialogs stay open until the test closes them,
// the café's cash desk, and the kiosk page as the footer and the checkout see it.
#include "core/dialogpresenter.h"
#include "core/goods.h"
#include "core/language.h"
#include "core/objectid.h"
#include "kiosk/basket.h"
#include "kiosk/basketfooter.h"
#include "kiosk/checkoutflow.h"
#include "kiosk/completion.h"
#include "sim/server/simshop.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <QString>
#include <vector>

namespace brelo::test {

// Once per test binary: the app folder for the log, and English texts to compare with.
inline void initKioskTests()
{
    initProcessAppFolder();
    core::setCurrentLanguage(core::Language::English);
}

inline const QString cafeWarehouse = QStringLiteral("66c9d8bbdd64788ffa011639");
inline const QString cafeDesk = QStringLiteral("67a1b2c3d4e5f60300000001");

inline kiosk::BasketCashDesk cafeCashDesk() { return {cafeDesk, cafeWarehouse}; }

// The café's goods, attribute definitions and good ids.
inline const core::Json &cafeData()
{
    static const core::Json data = sim::SimShop::sample().data();
    return data;
}
inline const std::vector<core::AttributeDefinition> &cafeAttributes()
{
    static const std::vector<core::AttributeDefinition> definitions = core::attributeDefinitionsFromJson(cafeData()["attributes"]);
    return definitions;
}
// The id of the café's good with this English name ("atb|1011").
inline QString cafeGoodId(const char *englishName)
{
    for (const auto &good : cafeData()["goods"])
        if (good.value("atb|1011", std::string()) == englishName)
            return QString::fromStdString(good["_id"].get<std::string>());
    qFatal("no good %s in the café", englishName);
}
inline core::KioskGood cafeGood(const char *englishName)
{
    for (const auto &good : cafeData()["goods"])
        if (good.value("atb|1011", std::string()) == englishName)
            return core::kioskGoodFromJson(good, std::span<const core::AttributeDefinition>(cafeAttributes()));
    qFatal("no good %s in the café", englishName);
}

// A good as the server would send it: `fields` over a fresh id, a group and a name.
inline core::KioskGood makeGood(core::Json fields)
{
    core::Json map = {{"_id", core::ObjectId::generate().toHex().toStdString()},
                      {"groupID", "67a1b2c3d4e5f60100000001"},
                      {"goodName", "Test good"}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        map[it.key()] = it.value();
    return core::kioskGoodFromJson(map, std::span<const core::AttributeDefinition>(cafeAttributes()));
}
inline core::Json stockAt(double stock) { return {{"ware|" + cafeWarehouse.toStdString(), stock}}; }

// Records every message; while `hold` is on, each dialog stays open until closeAll().
class HoldingPresenter : public core::RecordingPresenter {
public:
    bool hold = false;
    int open = 0;

    QCoro::Task<> showMessage(QString title, QString text, bool showErrorIcon, bool showWarningIcon,
                              std::optional<QString> closeLabel = std::nullopt) override
    {
        co_await RecordingPresenter::showMessage(title, text, showErrorIcon, showWarningIcon, closeLabel);
        if (!hold)
            co_return;
        ++open;
        const kiosk::Completion<> closed = closed_;
        co_await closed.wait();
    }

    // Closes every open dialog (their waiters go on from the event loop).
    void closeAll()
    {
        kiosk::Completion<> closed = closed_;
        closed_ = {};
        open = 0;
        closed.complete();
    }
    // How many messages began with `text`.
    int count(const QString &text) const
    {
        int n = 0;
        for (const auto &m : messages)
            n += m.text.startsWith(text) ? 1 : 0;
        return n;
    }

private:
    kiosk::Completion<> closed_;
};

// Runs the event loop for `ms` milliseconds.
inline void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The kiosk page as the checkout sees it: the idle timer, the admin password, where print jobs talk.
class TestPage : public kiosk::CheckoutPageHooks {
public:
    explicit TestPage(core::DialogPresenter &presenter) : presenter_(presenter) {}
    bool idleRunning = true;
    int idleStops = 0;
    int idleRestarts = 0;
    bool adminGrants = true;
    int adminAsked = 0;
    void stopIdleTimer() override
    {
        ++idleStops;
        idleRunning = false;
    }
    void restartIdleTimer() override
    {
        ++idleRestarts;
        idleRunning = true;
    }
    QCoro::Task<bool> adminApproved() override
    {
        ++adminAsked;
        co_return adminGrants;
    }
    net::ScreenContext printContext() override { return {&presenter_, {}}; }

private:
    core::DialogPresenter &presenter_;
};

// The page's side of the footer: no body (no gate, no taps pending), the review screen "shown"
// until it asks to close.
class TestFooterHost : public kiosk::FooterHost {
public:
    kiosk::InvoiceReview *shown = nullptr;
    bool footerVisible = true;
    int reviewsOpened = 0;
    kiosk::KioskRequestController *gate() override { return nullptr; }
    kiosk::GoodSelectionQueue *selection() override { return nullptr; }
    bool footerOnScreen() const override { return footerVisible; }
    void hideFooter() override { footerVisible = false; }
    QCoro::Task<> openReviewScreen(kiosk::InvoiceReview &review) override
    {
        ++reviewsOpened;
        shown = &review;
        kiosk::Completion<bool> closed;
        QObject::connect(&review, &kiosk::InvoiceReview::closeRequested, &review, [closed]() mutable { closed.complete(true); });
        // The close may resume this after the test (and the host) have ended.
        const auto stillHere = co_await core::guarded(life_, closed.wait());
        if (stillHere)
            shown = nullptr;
    }

private:
    core::Lifetime life_;
};

// Runs the event loop until `done` holds or `ms` pass; whether it holds.
inline bool waitUntil(const std::function<bool()> &done, int ms = 8000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace brelo::test
