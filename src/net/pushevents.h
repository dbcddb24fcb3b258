#pragma once
// The server's event texts and how a byte stream is cut into them. The server writes event names
// with no delimiter, so the stream is read greedily by the known forms: an exact kind name,
// "goods|" with the rest of what has arrived, or "loadingSomething|" with one balanced JSON
// object. Text that fits none of them is reported as invalid; an unfinished form waits for more
// bytes (bounded) until the listener flushes it after a quiet spell.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace brelo::net {

enum class ServerEventKind {
    loadingSomething, salesroomInfo, globalSettings, personnelSettings, personnelAttendance, posAdded,
    posEdited, posRemovedHwid, clearCash, warehouseAdded, warehouseEdited, goods, partners, bank,
    userEdited, userPasswordChanged, userPermissionsChanged, versionUpdate, beginStockTaking,
    finishStockTaking,
};

enum class ServerLoadingKind {
    whatLoading, process, backup, finishedBackup, restore, finishedRestore, allInventoryToZero,
    finishedAllInventoryToZero, startFinalizing, finishedFinalizing,
};

QString serverEventName(ServerEventKind kind);
std::optional<ServerEventKind> serverEventFromName(const QString &name);
std::optional<ServerLoadingKind> serverLoadingFromName(const QString &name);

struct PushItem {
    enum class Type {
        event,          // `kind`, to be handed on (never loadingSomething)
        loading,        // a well-formed loadingSomething: signal the loading notifier
        loadingError,   // loadingSomething whose payload failed: `error`
        invalid,        // nothing matched or not UTF-8: `text`
    };
    Type type = Type::invalid;
    ServerEventKind kind = ServerEventKind::loadingSomething;
    ServerLoadingKind loading = ServerLoadingKind::whatLoading;
    QString process;
    QString text;
    QString error;
};

class PushFramer {
public:
    // An unfinished form longer than this is given up as invalid.
    static constexpr qsizetype maxPendingBytes = 16 * 1024;

    // Takes newly received bytes; returns the items completed by them.
    QList<PushItem> feed(const QByteArray &bytes);
    // Ends whatever is pending (after a quiet spell or at the end of the stream).
    QList<PushItem> flush();
    bool hasPending() const { return !pending_.isEmpty(); }
    qsizetype pendingSize() const { return pending_.size(); }
    void reset() { pending_.clear(); }

private:
    QList<PushItem> take(bool final);
    QByteArray pending_;
};

// One received block read on its own, as the listener does with a block that arrives whole.
QList<PushItem> parsePushBlock(const QByteArray &block);

// Log text with CR and LF written as \r and \n, so a sender cannot forge log lines.
QString escapeForLog(const QString &text);

} // namespace brelo::net
