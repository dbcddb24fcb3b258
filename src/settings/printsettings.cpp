/*
 * Loads, edits and saves the kiosk's print settings, and holds the server requests they need.
 * loadGlobalSettingsScreen fills the working copies step by step; the edit methods then change
 * those copies or the local settings in memory. savePrintSettings moves the chosen design ids into
 * the local settings and posts the display record with its halls. Nothing here writes the settings
 * file, so the caller must save the store. displayLoaded_ and designsLoaded_ carry the outcome of
 * the load to the save, which decides by them what it may overwrite.
 */
#include "settings/printsettings.h"

#include "core/applog.h"
#include "core/language.h"
#include "core/lifetime.h"
#include "core/modelread.h"
#include "kiosk/quickgoods.h"
#include "net/restclient.h"
#include "net/sharedcalls.h"
#include "printing/receiptconnection.h"

#include <algorithm>

namespace brelo::settings {

using core::Json;
using core::pick;

namespace {

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Returns a copy, so a choice does not depend on the list it came from. No list, no id and an id
// that is not in the list all give nothing.
std::optional<core::PrintDesign> designWithId(const std::optional<std::vector<core::PrintDesign>> &designs,
                                              const std::optional<core::ObjectId> &id)
{
    if (!designs || !id)
        return std::nullopt;
    for (const core::PrintDesign &design : *designs)
        if (design.id == id)
            return design;
    return std::nullopt;
}

std::optional<core::PrintDesign> designWithId(const std::optional<std::vector<core::PrintDesign>> &designs,
                                              const QString &id)
{
    return designWithId(designs, core::ObjectId::fromHex(id));
}

// The id must be valid hex, because the parsed result is dereferenced unchecked. The name is
// picked once, when the hall is added, and is from then on ordinary editable data.
kiosk::KioskHall builtInHall(const QString &id, const QString &fa, const QString &en)
{
    return kiosk::KioskHall{*core::ObjectId::fromHex(id), pick(fa, en)};
}

// Compares text, so id must be spelled exactly as toHex writes it; otherwise the hall would seem
// absent and be added a second time.
bool hasHall(const std::vector<kiosk::KioskHall> &halls, const QString &id)
{
    return std::any_of(halls.begin(), halls.end(), [&](const kiosk::KioskHall &h) { return h.id.toHex() == id; });
}

// The pointer leads into the settings' own list and holds only until that list changes, so use it
// at once. Null makes the station setters do nothing.
core::GroupPrintStation *stationWithId(core::LocalSettings &settings, const core::ObjectId &id)
{
    if (!settings.kioskGroupPrints)
        return nullptr;
    for (core::GroupPrintStation &station : *settings.kioskGroupPrints)
        if (station.id == id)
            return &station;
    return nullptr;
}

} // namespace

// Drops each name that contains one of the words in any letter case: "Microsoft Print to PDF"
// goes, "Kitchen 80mm" stays. The order is kept, which matters because the first name becomes the
// default for receipts and new stations.
QStringList receiptCapablePrinters(const QStringList &installed)
{
    static const QStringList virtualWords{QStringLiteral("Microsoft"), QStringLiteral("OneNote"), QStringLiteral("PDF"),
                                          QStringLiteral("Fax"),       QStringLiteral("XPS"),     QStringLiteral("Print to")};
    QStringList printers;
    for (const QString &name : installed)
        if (std::none_of(virtualWords.begin(), virtualWords.end(),
                         [&](const QString &word) { return name.contains(word, Qt::CaseInsensitive); }))
            printers << name;
    return printers;
}

// Nothing means the list could not be had, which is different from an empty list:
// savePrintSettings keeps the stored design ids only in the first case.
QCoro::Task<std::optional<std::vector<core::PrintDesign>>> fetchPrintDesignList()
{
    try {
        const auto reply = co_await net::createApiClient().post(QStringLiteral("PrintDesignSettings/getAll"));
        if (reply.status != 200)
            co_return std::nullopt;
        std::vector<core::PrintDesign> designs;
        const Json &list = net::replyPayload(reply.body);
        if (list.is_array())
            for (const Json &element : list) {
                // One malformed element fails the whole list. A shortened list would count as
                // loaded, and a stored design missing from it would lose its id at the next save.
                if (!element.is_object())
                    throw core::ModelError("a print design of the list is not a map");
                designs.push_back(core::printDesignFromJson(element));
            }
        co_return designs;
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get All Design Print Exception: ") + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>> fetchCodeAttributes()
{
    try {
        const auto reply = co_await net::createApiClient().post(QStringLiteral("GoodGroupAttribute/getAllCodeAtbs"));
        if (reply.status == 200 && reply.body.is_array())
            co_return core::attributeDefinitionsFromJson(reply.body);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get All Code Atbs Exception: ") + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<kiosk::KioskDisplaySettings>> fetchStoredDisplaySettings()
{
    try {
        const auto reply = co_await net::createApiClient().post(QStringLiteral("QuickGoodsSelection/getKioskSettings"));
        if (reply.isOkWithBody())
            co_return kiosk::kioskDisplaySettingsFromJson(reply.body);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get Kiosk Settings Exception: ") + errorText(e));
    }
    co_return std::nullopt;
}

// Takes the record by value, so the request has its own copy and edits made while it is under way
// are not part of it. A status other than 200 and an exception both give false.
QCoro::Task<bool> postKioskSettings(kiosk::KioskDisplaySettings settings)
{
    try {
        const auto reply = co_await net::createApiClient().post(QStringLiteral("QuickGoodsSelection/saveKioskSettings"),
                                                                kiosk::kioskDisplaySettingsToJson(settings));
        co_return reply.status == 200;
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Save Kiosk Settings Exception: ") + errorText(e));
    }
    co_return false;
}

// An empty function for the groups or the printers selects the real source, so a caller can
// replace either one alone.
PrintSettingsSection::PrintSettingsSection(core::LocalSettingsStore &store, core::DialogPresenter &dialogs,
                                           GroupsFetch fetchGroups, std::function<QStringList()> printers, QObject *parent)
    : QObject(parent), store_(store), dialogs_(dialogs),
      fetchGroups_(fetchGroups ? std::move(fetchGroups) : GroupsFetch(kiosk::fetchQuickGoodsGroups)),
      installedPrinters_(printers ? std::move(printers) : std::function<QStringList()>(printing::installedPrinterNames))
{
}

QCoro::Task<> PrintSettingsSection::loadGlobalSettingsScreen()
{
    // Only the newest load may go on. If load 1 is still waiting when load 2 starts, loads_ is 2,
    // load 1's serial no longer matches and it stops after its wait. The guarded result is tested
    // before current() each time, because current() reads loads_ through this.
    const quint64 serial = ++loads_;
    const auto current = [this, serial] { return serial == loads_; };

    auto groups = co_await core::guarded(this, fetchGroups_());
    if (!groups || !current())
        co_return;
    groups_ = std::move(*groups);

    auto display = co_await core::guarded(this, fetchStoredDisplaySettings());
    if (!display || !current())
        co_return;
    // The outer optional comes from guarded, the inner one from the fetch: an empty inner one is a
    // failed request, and the load continues.
    displayLoaded_ = display->has_value();
    // A record that did not load still shows (with the built-in halls) but is never posted.
    displaySettings_ = displayLoaded_ ? std::move(**display) : kiosk::emptyKioskDisplaySettings();

    // Fetched once and reused by later loads. The result is stored only after both waits, so a
    // load that is overtaken in between leaves attributes_ unset for the newer one.
    if (!attributes_) {
        auto code = co_await core::guarded(this, fetchCodeAttributes());
        if (!code || !current())
            co_return;
        auto price = co_await core::guarded(this, net::fetchPriceAttributes(false));
        if (!price || !current())
            co_return;
        std::vector<core::AttributeDefinition> all = code->value_or(std::vector<core::AttributeDefinition>());
        for (core::AttributeDefinition &a : price->value_or(std::vector<core::AttributeDefinition>()))
            all.push_back(std::move(a));
        attributes_ = std::move(all);
    }

    auto designs = co_await core::guarded(this, fetchPrintDesignList());
    if (!designs || !current())
        co_return;
    // After a failure designs_ is an empty list rather than nothing, so only this flag still tells
    // a failed load from a server without designs.
    designsLoaded_ = designs->has_value();
    designs_ = designs->value_or(std::vector<core::PrintDesign>());
    core::LocalSettings &settings = store_.settings();
    secondaryDesign_ = designWithId(designs_, settings.externalPrintDesignID);
    receiptDesign_ = designWithId(designs_, settings.receiptPrintDesignID);

    printers_ = receiptCapablePrinters(installedPrinters_());
    // Fills in a default only where no name is stored; a stored printer that is not installed at
    // the moment is kept.
    if ((!settings.receiptPrinterName || settings.receiptPrinterName->isEmpty()) && !printers_.isEmpty())
        settings.receiptPrinterName = printers_.first();

    // savePrintSettings walks kioskHalls without testing it and relies on the list made here.
    if (!displaySettings_->kioskHalls)
        displaySettings_->kioskHalls.emplace();
    if (!settings.kioskGroupPrints)
        settings.kioskGroupPrints.emplace();
    auto &halls = *displaySettings_->kioskHalls;
    // Added only when the id is absent, so a built-in hall that was renamed and posted keeps its
    // new name on the next load.
    if (!hasHall(halls, takeawayHallId))
        halls.push_back(builtInHall(takeawayHallId, QStringLiteral("بیرون بر"), QStringLiteral("Takeaway")));
    if (!hasHall(halls, mainDiningHallId))
        halls.push_back(builtInHall(mainDiningHallId, QStringLiteral("سالن اصلی"), QStringLiteral("Main Dining Hall")));
    emit changed();
}

// Gives true only when the display record and the designs had loaded, the required names are
// filled in and the server accepted the post. The local settings are changed before those checks,
// so they stay changed in memory even when the result is false.
QCoro::Task<bool> PrintSettingsSection::savePrintSettings()
{
    if (dropPrintDesigns_)
        dropPrintDesigns_();
    core::LocalSettings &settings = store_.settings();
    // The design ids change only from a list that loaded: a missing list would wipe them, and every
    // receipt after that would fail with "Print design not found!".
    if (designsLoaded_) {
        settings.receiptPrintDesignID = receiptDesign_ ? receiptDesign_->id : std::nullopt;
        settings.externalPrintDesignID = secondaryDesign_ ? secondaryDesign_->id : std::nullopt;
    }
    // No load has got as far as the display record yet, so there is nothing to post.
    if (!displaySettings_)
        co_return false;
    QStringList missing;
    if (!displayLoaded_)
        missing << pick(QStringLiteral("تنظیمات نمایش کیوسک و سالن ها از سرور دریافت نشد، پس روی سرور ذخیره نشد."),
                        QStringLiteral("The kiosk display settings and halls could not be loaded from the server, so they were not saved there."));
    if (!designsLoaded_)
        missing << pick(QStringLiteral("طرح های چاپ از سرور دریافت نشد، پس طرح های انتخاب شده تغییر نکرد."),
                        QStringLiteral("The print designs could not be loaded from the server, so the chosen designs were kept as they were."));
    if (!missing.isEmpty()) {
        missing << pick(QStringLiteral("صفحه را به روز کنید و دوباره ذخیره کنید."), QStringLiteral("Refresh the page and save again."));
        const bool alive = co_await core::guarded(
            this, dialogs_.showMessage(pick(QStringLiteral("هشدار"), QStringLiteral("Alarm")), missing.join(QLatin1Char('\n')),
                                       false, true));
        // alive is tested first, as members must not be read once the page has gone. If only the
        // designs are missing, the halls are still checked and posted, but the result is false in
        // the end.
        if (!alive || !displayLoaded_)
            co_return false;
    }
    // A hall from addHall starts without a name, so it blocks the post until it gets one.
    for (const kiosk::KioskHall &hall : *displaySettings_->kioskHalls)
        if (hall.displayName.isEmpty())
            co_return co_await alarm();
    if (settings.kioskGroupPrints)
        for (const core::GroupPrintStation &station : *settings.kioskGroupPrints)
            if (station.printerName.isEmpty())
                co_return co_await alarm();
    const auto posted = co_await core::guarded(this, postKioskSettings(*displaySettings_));
    // The short circuit matters: posted is empty when the page went away during the request, and
    // designsLoaded_ must not be read then.
    co_return posted && *posted && designsLoaded_;
}

QCoro::Task<bool> PrintSettingsSection::alarm()
{
    co_await dialogs_.showMessage(pick(QStringLiteral("هشدار"), QStringLiteral("Alarm")),
                                  pick(QStringLiteral("مقدار فیلدهای ضروری را وارد کنید"), QStringLiteral("Enter the required field values")),
                                  false, true);
    co_return false;
}

// The pointers lead into designs_ and become invalid when a load replaces that list, so do not
// keep them across a wait.
std::vector<const core::PrintDesign *> PrintSettingsSection::designsOfKind(core::PagePrintType kind) const
{
    std::vector<const core::PrintDesign *> out;
    if (designs_)
        for (const core::PrintDesign &design : *designs_)
            if (design.printType == kind)
                out.push_back(&design);
    return out;
}

// An id that is not in the list clears the choice. The local settings learn of it only in
// savePrintSettings.
void PrintSettingsSection::chooseSecondaryDesign(const QString &id) { secondaryDesign_ = designWithId(designs_, id); }

void PrintSettingsSection::chooseReceiptDesign(const QString &id) { receiptDesign_ = designWithId(designs_, id); }

// Unlike the designs, this goes straight into the shared settings, so any later save of the store
// writes it, even without savePrintSettings.
void PrintSettingsSection::setReceiptPrinter(const QString &name) { store_.settings().receiptPrinterName = name; }

void PrintSettingsSection::setTestGoodCode(const QString &code) { store_.settings().goodCodeForTestPrint = code; }

void PrintSettingsSection::addHall()
{
    if (!displaySettings_)
        return;
    if (!displaySettings_->kioskHalls)
        displaySettings_->kioskHalls.emplace();
    displaySettings_->kioskHalls->push_back(kiosk::KioskHall{core::ObjectId::generate(), QString()});
    emit changed();
}

// An index outside the list is ignored: with two halls, 0 and 1 are accepted. Unlike addHall, it
// does not emit changed().
void PrintSettingsSection::setHallName(int index, const QString &name)
{
    if (displaySettings_ && displaySettings_->kioskHalls && index >= 0 && index < int(displaySettings_->kioskHalls->size()))
        (*displaySettings_->kioskHalls)[size_t(index)].displayName = name;
}

// The station starts with no groups and the first usable printer. Where no printer was found its
// name is empty, and savePrintSettings refuses to post until one is chosen.
void PrintSettingsSection::addStation()
{
    core::LocalSettings &settings = store_.settings();
    if (!settings.kioskGroupPrints)
        settings.kioskGroupPrints.emplace();
    settings.kioskGroupPrints->append(
        core::GroupPrintStation{core::ObjectId::generate(), {}, printers_.isEmpty() ? QString() : printers_.first()});
    emit changed();
}

void PrintSettingsSection::setStationGroup(const core::ObjectId &station, const core::ObjectId &group, bool ticked)
{
    if (core::GroupPrintStation *s = stationWithId(store_.settings(), station))
        s->setGroupChecked(group.toHex(), ticked);
}

void PrintSettingsSection::setStationPrinter(const core::ObjectId &station, const QString &name)
{
    if (core::GroupPrintStation *s = stationWithId(store_.settings(), station))
        s->printerName = name;
}

// Matches by id, not by position, so it does not matter whether the list has shifted since it was
// drawn.
void PrintSettingsSection::removeStation(const core::ObjectId &station)
{
    core::LocalSettings &settings = store_.settings();
    if (!settings.kioskGroupPrints)
        return;
    settings.kioskGroupPrints->removeIf([&](const core::GroupPrintStation &s) { return s.id == station; });
    emit changed();
}

} // namespace brelo::settings
