/*
 * Fetches and shows the goods of a chosen group, and runs the strip on which groups are chosen.
 * The strip loads and filters its groups, marks the middle one, and hands that group or a tapped
 * one to its host for selection in the body. Loading groups and selecting goods each take a new
 * serial number before they wait; when the wait ends, a call whose serial is no longer the latest
 * gives up without changing the display.
 */
#include "kiosk/groupselection.h"

#include "core/applog.h"
#include "kiosk/quickgoods.h"
#include "net/firstresult.h"

#include <exception>

namespace brelo::kiosk {

using core::Json;
using namespace std::chrono_literals;

namespace {

const QString supersededReason = QStringLiteral("Superseded by a newer kiosk group selection.");
const QString limitReason = QStringLiteral("Kiosk group request exceeded 3 seconds.");
const QString disposedReason = QStringLiteral("Kiosk body disposed.");

// The fetch's goods or its failure, so that the deadline race alone stands for the time-out.
struct FetchOutcome {
    std::vector<Json> goods;
    std::exception_ptr error;
};

// The parameters are taken by value so that the coroutine's own frame keeps the fetch function and
// the token alive while it waits.
QCoro::Task<std::optional<FetchOutcome>> fetchCaught(QuickGoodsFetch fetch, core::ObjectId id, net::CancelToken cancel)
{
    FetchOutcome outcome;
    try {
        outcome.goods = co_await fetch(id, cancel);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace

GroupSelection::GroupSelection(KioskRequestController &gate, GroupSelectionHost &host, const core::Clock *clock,
                               QuickGoodsFetch fetch, QObject *parent)
    : QObject(parent), gate_(&gate), host_(host), clock_(clock ? *clock : core::Clock::system()),
      fetch_(fetch ? std::move(fetch) : QuickGoodsFetch(fetchQuickGoods))
{
}

GroupSelection::~GroupSelection() { dispose(); }

void GroupSelection::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    // First: the cancelled request resumes its waiter, which must find the selection gone.
    life_.end();
    if (request_) {
        // The token is copied and the slot emptied before cancelling, because cancelling can run
        // other code that looks at request_.
        net::CancelToken cancel = request_->second;
        request_.reset();
        cancel.cancel(disposedReason);
    }
}

QCoro::Task<> GroupSelection::selectKioskGroup(KioskGroup group)
{
    if (disposed_ || !gate_)
        co_return;
    const QString id = idText(group.id);
    if (!group.id) {
        // A group without an id has nothing to fetch: the grid is emptied at once, and the raised
        // serial makes a load still under way drop its goods.
        ++serial_;
        host_.showGroupGoods(group, {});
        co_return;
    }
    LinkRequest link = gate_->beginRequest();
    // A refused request leaves serial_ untouched, so an earlier selection still loading goes on
    // and may show its goods.
    if (link.refused())
        co_return;
    // Raised before the older request is cancelled: if that call resumes during the cancel, it
    // already finds itself out of date.
    const quint64 serial = ++serial_;
    if (request_)
        request_->second.cancel(supersededReason);
    net::CancelToken cancel;
    const quint64 key = ++requestSerial_;
    request_.emplace(key, cancel);

    auto attempt = net::withDeadline(fetchCaught(fetch_, *group.id, cancel), clock_.scaled(requestLimit));
    // Two layers to tell apart: an empty outer optional means this object has ended, an empty
    // inner one that the deadline passed first.
    auto outcome = co_await core::guarded(life_, std::move(attempt));
    if (!outcome)
        co_return; // the body is gone
    // A newer selection may have stored its own request meanwhile; the key keeps this call from
    // clearing that one.
    if (request_ && request_->first == key)
        request_.reset();
    const auto current = [this, serial] { return !disposed_ && serial_ == serial; };

    bool linkLost = false;
    std::vector<Json> maps;
    if (!*outcome) {
        cancel.cancel(limitReason);
        core::writeAppLog(QStringLiteral("Kiosk Group Selection Timeout groupId=") + id + QStringLiteral(": ") + limitReason);
        linkLost = true;
    } else if ((*outcome)->error) {
        try {
            std::rethrow_exception((*outcome)->error);
        } catch (const net::HttpError &e) {
            if (e.isCancellation())
                co_return; // superseded, or the body ended
            core::writeAppLog(QStringLiteral("Kiosk Group Selection Network Exception groupId=") + id + QStringLiteral(": ")
                              + QString::fromUtf8(e.what()));
            linkLost = true;
        } catch (const std::exception &e) {
            core::writeAppLog(QStringLiteral("Kiosk Group Selection Exception groupId=") + id + QStringLiteral(": ")
                              + QString::fromUtf8(e.what()));
            co_return; // says nothing about the link
        }
    } else {
        maps = std::move((*outcome)->goods);
    }
    if (linkLost) {
        // The serial is checked first, so an overtaken selection neither reports a lost link nor
        // opens the dialog.
        if (current() && link.lostServer() && gate_)
            co_await core::guarded(life_, gate_->showServerUnreachableDialog());
        co_return;
    }
    if (!current())
        co_return;
    link.reachedServer();
    // Missing definitions are loaded once more; that is another wait, so the serial is checked
    // again. If they are still missing afterwards, the goods are built without them.
    if (!host_.attributeDefinitions()) {
        const bool alive = co_await core::guarded(life_, host_.loadPageData());
        if (!alive || !current())
            co_return;
    }
    std::vector<core::KioskGood> goods;
    try {
        Json list = Json::array();
        for (Json &map : maps)
            list.push_back(std::move(map));
        // The span only points into the host's vector, so nothing may be awaited between here and
        // its use in kioskGoodsFromJson.
        std::optional<std::span<const core::AttributeDefinition>> definitions;
        if (const auto &defs = host_.attributeDefinitions())
            definitions = std::span<const core::AttributeDefinition>(*defs);
        goods = core::kioskGoodsFromJson(std::move(list), definitions);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Kiosk Group Selection Exception groupId=") + id + QStringLiteral(": ")
                          + QString::fromUtf8(e.what()));
        co_return;
    }
    host_.showGroupGoods(group, std::move(goods));
    // The watch is asked first: the callback may run after this object is gone, when reading its
    // members would be invalid.
    host_.goodsShown([watch = core::LifetimeWatch(life_), this, serial] { return watch.alive() && !disposed_ && serial_ == serial; });
}

QCoro::Task<> GroupStripHost::nextFrame() { co_await core::sleepFor(core::Clock::system(), 0ms); }

GroupStrip::GroupStrip(GroupStripHost &host, const core::Clock *clock, QObject *parent)
    : QObject(parent), host_(host), clock_(clock ? *clock : core::Clock::system())
{
}

GroupStrip::~GroupStrip() = default;

// Mirrors the order: with 5 groups, sorted index 0 sits at position 4 and index 4 at position 0.
int GroupStrip::stripPosition(int sortedIndex) const
{
    const int count = groups_ ? int(groups_->size()) : 0;
    return count - 1 - sortedIndex;
}

std::optional<int> GroupStrip::sortedIndexOf(const std::optional<core::ObjectId> &id) const
{
    if (!groups_ || !id)
        return std::nullopt;
    for (size_t k = 0; k < groups_->size(); ++k)
        if ((*groups_)[k].id == id)
            return int(k);
    return std::nullopt;
}

QCoro::Task<> GroupStrip::buildKioskGroupsAndGoods()
{
    const quint64 serial = ++loadSerial_;
    host_.clearPictures();
    const auto loaded = co_await core::guarded(life_, host_.fetchGroups());
    if (!loaded || loadSerial_ != serial)
        co_return;
    const GroupFilter filter = applyGroupFilter(host_.settings(), *loaded);
    if (filter.save)
        host_.saveSettings();
    groups_ = filter.shown;
    std::optional<KioskGroup> middle;
    // An even count takes the upper middle: 4 groups give index 2, and so do 5. An empty list
    // selects nothing.
    if (!groups_->empty())
        middle = (*groups_)[groups_->size() / 2];
    // Set before stripChanged, since the host rebuilds the strip from groups() and
    // selectedGroupId().
    selectedGroupId_ = middle ? middle->id : std::nullopt;
    host_.stripChanged();
    emit selectionChanged();
    if (middle)
        core::launch(selectMiddleLater(serial, *middle), QStringLiteral("Kiosk Group Strip Start"));
}

QCoro::Task<> GroupStrip::selectMiddleLater(quint64 serial, KioskGroup middle)
{
    // Turns false once a newer load has begun or another group has been tapped, so the automatic
    // selection gives way to the customer's choice.
    const auto stillMiddle = [this, serial, id = middle.id] { return loadSerial_ == serial && selectedGroupId_ == id; };
    const bool drawn = co_await core::guarded(life_, host_.nextFrame());
    if (!drawn || !stillMiddle())
        co_return;
    if (host_.stripHasScroll()) {
        const std::optional<int> index = sortedIndexOf(middle.id);
        StripScroll scroll{stripPosition(index.value_or(int(groups_->size() / 2))), cubicEasing(0.0, 0.0, 0.58, 1.0), 400ms};
        core::launch(host_.scrollStrip(scroll), QStringLiteral("Kiosk Group Strip Scroll"));
    }
    // The scroll above is started but not awaited, so this second runs alongside its 400 ms motion
    // instead of following it.
    const bool waited = co_await core::guarded(life_, core::sleepFor(clock_, 1000ms));
    if (!waited || !stillMiddle())
        co_return;
    co_await core::guarded(life_, host_.selectInBody(middle));
}

QCoro::Task<> GroupStrip::onGroupTileTap(KioskGroup group)
{
    if (host_.bodyRecovering())
        co_return;
    // Marked before the scroll, so the tile responds at once and a pending selection of a
    // different middle group is called off.
    selectedGroupId_ = group.id;
    emit selectionChanged();
    if (groups_ && host_.stripHasScroll()) {
        std::optional<int> index;
        // Whole groups are compared here, not ids, so a tapped group without an id can be found
        // too.
        for (size_t k = 0; k < groups_->size() && !index; ++k)
            if ((*groups_)[k] == group)
                index = int(k);
        if (index) {
            // Named first: GCC 12 destroys a temporary made inside a co_await expression twice.
            StripScroll scroll{stripPosition(*index), cubicEasing(0.215, 0.61, 0.355, 1.0), 350ms};
            auto motion = host_.scrollStrip(std::move(scroll));
            const bool scrolled = co_await core::guarded(life_, std::move(motion));
            if (!scrolled)
                co_return;
        }
    }
    co_await core::guarded(life_, host_.selectInBody(group));
}

} // namespace brelo::kiosk
