#pragma once
// The pending-sale journal: a small file in the app folder that holds every sale from the moment its
// amount is about to go to the card terminal until the server has confirmed its save. The card
// payment cannot be undone; whatever happens after it (a refused save, a lost reply, a killed
// process) the sale is still here, with the very document that was to be saved, for "save again".
#include "core/appfolder.h"
#include "core/json.h"
#include "core/objectid.h"
#include "payment/paymentterminal.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace brelo::kiosk {

inline const QString pendingSaleJournalFileName = QStringLiteral("pending_sales.json");

// Where a journalled sale stands. Every state but awaitingCard and cardOutcomeUnknown means the card
// was charged (or a test print needs no charge).
enum class PendingSaleState {
    awaitingCard,       // written before the amount went out; no verdict has come (yet)
    cardOutcomeUnknown, // the terminal gave no readable verdict: check the terminal
    approved,           // charged; no save has been confirmed (none tried, or the server refused it)
    saveReplyLost,      // charged; a save went out and its reply was lost: it may be stored
    storedOrNot,        // a save after a lost reply was refused: stored or not, check on the server
};
QString pendingSaleStateName(PendingSaleState state);
std::optional<PendingSaleState> pendingSaleStateFromName(const QString &name);
// Whether the card of a sale in this state was charged (or needed no charge).
bool pendingSalePaid(PendingSaleState state);

struct PendingSale {
    core::ObjectId checkID;                 // the key: the header's check id
    core::ObjectId id;                      // the header's "_id", sent with every save
    PendingSaleState state = PendingSaleState::awaitingCard;
    qint64 amount = 0;                      // the card amount in the shop's currency (0: test print)
    qint64 rials = 0;                       // what the terminal was asked for
    bool testPrint = false;                 // saved without a card step
    std::optional<payment::PaymentTerminalSettings> terminal;
    core::Json document;                    // the "Sale/save" body, exactly as every save sends it
    QDateTime createdAt;
    std::optional<QDateTime> approvedAt;
    int saveAttempts = 0;
    bool replyLost = false;                 // some save of it went out and its reply never came
    QString detail;                         // the last terminal or server word, for the operator
};

core::Json pendingSaleToJson(const PendingSale &sale);
// Strict; throws on a member of a wrong type or a missing id.
PendingSale pendingSaleFromJson(const core::Json &map);

class PendingSaleJournal {
public:
    explicit PendingSaleJournal(core::AppFolder folder);

    QString filePath() const;
    // The entries, read from the file on first use. A file that cannot be read is kept aside as
    // "pending_sales.json.bad" (its entries may be paid sales) and loadProblem() says so.
    const std::vector<PendingSale> &entries();
    std::optional<PendingSale> find(const core::ObjectId &checkId);
    // Inserts or replaces the entry of its check id and writes the whole file atomically; false
    // (and *error) when the file could not be written, the journal in memory then unchanged.
    bool put(const PendingSale &sale, QString *error = nullptr);
    bool remove(const core::ObjectId &checkId, QString *error = nullptr);
    // Why the file read at start could not be used (the copy kept aside), none when it could.
    const std::optional<QString> &loadProblem() const { return loadProblem_; }

private:
    void load();
    bool write(const std::vector<PendingSale> &entries, QString *error);

    core::AppFolder folder_;
    std::optional<std::vector<PendingSale>> entries_;
    std::optional<QString> loadProblem_;
};

// The process-wide journal over the app folder.
PendingSaleJournal &pendingSaleJournal();

} // namespace brelo::kiosk
