#include "kiosk/pendingsalejournal.h"

#include "core/applog.h"
#include "core/localfile.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace brelo::kiosk {

using core::Json;

namespace {

constexpr std::array<std::pair<PendingSaleState, const char *>, 5> stateNames{{
    {PendingSaleState::awaitingCard, "awaitingCard"},
    {PendingSaleState::cardOutcomeUnknown, "cardOutcomeUnknown"},
    {PendingSaleState::approved, "approved"},
    {PendingSaleState::saveReplyLost, "saveReplyLost"},
    {PendingSaleState::storedOrNot, "storedOrNot"},
}};

Json dateText(const std::optional<QDateTime> &value)
{
    return value && value->isValid() ? Json(core::toStd(value->toString(Qt::ISODate))) : Json(nullptr);
}

std::optional<QDateTime> dateFrom(const Json &map, const char *key)
{
    const auto text = core::optionalText(map, key);
    if (!text)
        return std::nullopt;
    const QDateTime value = QDateTime::fromString(*text, Qt::ISODate);
    if (!value.isValid())
        throw std::invalid_argument(std::string(key) + " is not a date");
    return value;
}

} // namespace

QString pendingSaleStateName(PendingSaleState state)
{
    for (const auto &[value, name] : stateNames)
        if (value == state)
            return QString::fromLatin1(name);
    return {};
}

std::optional<PendingSaleState> pendingSaleStateFromName(const QString &name)
{
    for (const auto &[value, text] : stateNames)
        if (name == QLatin1String(text))
            return value;
    return std::nullopt;
}

bool pendingSalePaid(PendingSaleState state)
{
    return state != PendingSaleState::awaitingCard && state != PendingSaleState::cardOutcomeUnknown;
}

Json pendingSaleToJson(const PendingSale &sale)
{
    Json j = Json::object();
    j["checkID"] = sale.checkID;
    j["_id"] = sale.id;
    j["state"] = core::toStd(pendingSaleStateName(sale.state));
    j["amount"] = sale.amount;
    j["rials"] = sale.rials;
    j["testPrint"] = sale.testPrint;
    j["terminal"] = sale.terminal ? payment::paymentTerminalToJson(*sale.terminal, false) : Json(nullptr);
    j["createdAt"] = dateText(sale.createdAt);
    j["approvedAt"] = dateText(sale.approvedAt);
    j["saveAttempts"] = sale.saveAttempts;
    j["replyLost"] = sale.replyLost;
    j["detail"] = core::toStd(sale.detail);
    j["document"] = sale.document;
    return j;
}

PendingSale pendingSaleFromJson(const Json &map)
{
    if (!map.is_object())
        throw std::invalid_argument("a journal entry is a map");
    PendingSale sale;
    sale.checkID = core::requiredObjectIdFromJson(map.value("checkID", Json(nullptr)));
    sale.id = core::requiredObjectIdFromJson(map.value("_id", Json(nullptr)));
    const auto state = pendingSaleStateFromName(core::optionalText(map, "state").value_or(QString()));
    if (!state)
        throw std::invalid_argument("unknown journal state");
    sale.state = *state;
    sale.amount = core::optionalInteger(map, "amount").value_or(0);
    sale.rials = core::optionalInteger(map, "rials").value_or(0);
    sale.testPrint = core::optionalBool(map, "testPrint").value_or(false);
    if (const Json *terminal = core::member(map, "terminal"))
        sale.terminal = payment::paymentTerminalFromJson(*terminal);
    sale.createdAt = dateFrom(map, "createdAt").value_or(QDateTime());
    sale.approvedAt = dateFrom(map, "approvedAt");
    sale.saveAttempts = int(core::optionalInteger(map, "saveAttempts").value_or(0));
    sale.replyLost = core::optionalBool(map, "replyLost").value_or(false);
    sale.detail = core::optionalText(map, "detail").value_or(QString());
    const Json *document = core::member(map, "document");
    if (!document || !document->is_object() || !document->contains("header"))
        throw std::invalid_argument("a journal entry holds its sale document");
    sale.document = *document;
    return sale;
}

PendingSaleJournal::PendingSaleJournal(core::AppFolder folder) : folder_(std::move(folder)) {}

QString PendingSaleJournal::filePath() const
{
    return folder_.filePath(pendingSaleJournalFileName);
}

void PendingSaleJournal::load()
{
    entries_.emplace();
    QString error;
    const std::optional<QByteArray> bytes = core::readWholeFile(filePath(), &error);
    if (!bytes) {
        if (!error.isEmpty()) {
            loadProblem_ = error;
            core::writeAppLog(QStringLiteral("Pending Sale Journal Exception: ") + error);
        }
        return;
    }
    try {
        const std::optional<Json> parsed = core::parseJson(*bytes, &error);
        if (!parsed)
            throw std::invalid_argument(core::toStd(error));
        const Json *list = parsed->is_object() ? core::member(*parsed, "entries") : nullptr;
        if (!list || !list->is_array())
            throw std::invalid_argument("the journal holds no list of entries");
        std::vector<PendingSale> read;
        for (const Json &entry : *list)
            read.push_back(pendingSaleFromJson(entry));
        *entries_ = std::move(read);
    } catch (const std::exception &e) {
        // Its entries may be paid sales: kept aside for the operator, never dropped.
        core::keepBadFile(filePath());
        loadProblem_ = QString::fromUtf8(e.what());
        core::writeAppLog(QStringLiteral("Pending Sale Journal Exception: ") + *loadProblem_
                          + QStringLiteral("; the file is kept as ") + pendingSaleJournalFileName + QStringLiteral(".bad"));
    }
}

const std::vector<PendingSale> &PendingSaleJournal::entries()
{
    if (!entries_)
        load();
    return *entries_;
}

std::optional<PendingSale> PendingSaleJournal::find(const core::ObjectId &checkId)
{
    for (const PendingSale &sale : entries())
        if (sale.checkID == checkId)
            return sale;
    return std::nullopt;
}

bool PendingSaleJournal::write(const std::vector<PendingSale> &entries, QString *error)
{
    Json list = Json::array();
    for (const PendingSale &sale : entries)
        list.push_back(pendingSaleToJson(sale));
    const Json file = {{"entries", std::move(list)}};
    QString why;
    if (core::writeFileAtomically(filePath(), core::safeJsonEncodeBytes(file), true, &why))
        return true;
    core::writeAppLog(QStringLiteral("Pending Sale Journal Exception: cannot write ") + filePath() + QStringLiteral(": ") + why);
    if (error)
        *error = why;
    return false;
}

bool PendingSaleJournal::put(const PendingSale &sale, QString *error)
{
    std::vector<PendingSale> next = entries();
    const auto found = std::find_if(next.begin(), next.end(), [&](const PendingSale &s) { return s.checkID == sale.checkID; });
    if (found != next.end())
        *found = sale;
    else
        next.push_back(sale);
    if (!write(next, error))
        return false;
    *entries_ = std::move(next);
    return true;
}

bool PendingSaleJournal::remove(const core::ObjectId &checkId, QString *error)
{
    std::vector<PendingSale> next = entries();
    std::erase_if(next, [&](const PendingSale &s) { return s.checkID == checkId; });
    if (next.size() == entries_->size())
        return true;
    if (!write(next, error))
        return false;
    *entries_ = std::move(next);
    return true;
}

PendingSaleJournal &pendingSaleJournal()
{
    static PendingSaleJournal journal(core::appFolder());
    return journal;
}

} // namespace brelo::kiosk
