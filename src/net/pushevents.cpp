/*
 * Cuts the server's undelimited byte stream into push items and maps event names to enum values
 * and back. Bytes collect in pending_, and each feed or flush runs the same loop over them, taking
 * one form at a time from the front. The loop tries the prefixed forms first, then bare names,
 * then the beginnings of forms, and what fits nothing becomes one invalid item. A feed may leave
 * an unfinished form in pending_ for the next one, while a flush always empties it.
 */
#include "net/pushevents.h"

#include "core/json.h"
#include "net/strictutf8.h"

#include <QStringDecoder>

#include <array>

namespace brelo::net {

namespace {

// The position in this table is the enum value, since the lookups cast between index and
// ServerEventKind. A new name must go at the same place in both lists.
constexpr std::array<const char *, 20> eventNames = {
    "loadingSomething", "salesroomInfo", "globalSettings", "personnelSettings", "personnelAttendance",
    "posAdded", "posEdited", "posRemovedHwid", "clearCash", "warehouseAdded", "warehouseEdited", "goods",
    "partners", "bank", "userEdited", "userPasswordChanged", "userPermissionsChanged", "versionUpdate",
    "beginStockTaking", "finishStockTaking",
};

// Must keep the order of ServerLoadingKind, which is cast from the index.
constexpr std::array<const char *, 10> loadingNames = {
    "whatLoading", "process", "backup", "finishedBackup", "restore", "finishedRestore",
    "allInventoryToZero", "finishedAllInventoryToZero", "startFinalizing", "finishedFinalizing",
};

const QByteArray goodsPrefix = QByteArrayLiteral("goods|");
const QByteArray loadingPrefix = QByteArrayLiteral("loadingSomething|");

PushItem invalidItem(const QByteArray &bytes)
{
    PushItem item;
    item.type = PushItem::Type::invalid;
    item.text = QString::fromUtf8(bytes);
    return item;
}

// Whether `bytes` is a proper beginning of a form that more bytes could complete.
bool couldGrowIntoForm(const QByteArray &bytes)
{
    // A complete name does not count as its own beginning: "posEdi" can grow, "posEdited" cannot.
    // "goods" still can, through its prefix.
    for (const char *name : eventNames)
        if (QByteArray(name).startsWith(bytes) && bytes.size() < qsizetype(qstrlen(name)))
            return true;
    return goodsPrefix.startsWith(bytes) || loadingPrefix.startsWith(bytes);
}

// The longest kind name `bytes` starts with.
const char *leadingName(const QByteArray &bytes)
{
    const char *best = nullptr;
    for (const char *name : eventNames)
        if (bytes.startsWith(name) && (!best || qstrlen(name) > qstrlen(best)))
            best = name;
    return best;
}

// A kind name, a prefixed form, or (unless final) the beginning of one.
bool startsForm(const QByteArray &bytes, bool final)
{
    return leadingName(bytes) || (!final && couldGrowIntoForm(bytes));
}

// End (one past the closing brace) of the JSON object that starts at `from`; -1 when it is not
// finished yet.
qsizetype balancedObjectEnd(const QByteArray &bytes, qsizetype from)
{
    // One counter serves braces and brackets without matching their kinds; the JSON parser judges
    // the text afterwards.
    int depth = 0;
    bool inString = false, escaped = false;
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Braces inside a string must not count: in {"a":"}"} the object ends at the last brace,
        // not at the quoted one. The escaped flag keeps \" from ending the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return -1;
}

enum class Utf8State { valid, cutAtEnd, malformed };

// Whether the bytes decode, and if not, whether only a character cut off at the very end is
// missing (the next read may bring the rest of it).
Utf8State utf8State(const QByteArray &bytes)
{
    if (strictUtf8(bytes))
        return Utf8State::valid;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // The decoder holds back an incomplete last character without flagging an error, so text
    // ending in the single byte C3 is cutAtEnd, while a wrong byte in the middle is malformed.
    return decoder.hasError() ? Utf8State::malformed : Utf8State::cutAtEnd;
}

PushItem loadingItem(const QByteArray &payload)
{
    PushItem item;
    // Starts out as an error, so each early return below reports one; the type changes only once
    // whatLoading is known to be valid.
    item.type = PushItem::Type::loadingError;
    item.kind = ServerEventKind::loadingSomething;
    QString error;
    const auto value = core::parseJson(payload, &error);
    if (!value) {
        item.error = error.isEmpty() ? QStringLiteral("the payload is not JSON") : error;
        return item;
    }
    if (!value->is_object()) {
        item.error = QStringLiteral("the payload is not an object");
        return item;
    }
    const auto what = value->find("whatLoading");
    const QString whatName = what == value->end() ? QString() : core::textForm(*what);
    const auto loading = what == value->end() || !what->is_string() ? std::nullopt : serverLoadingFromName(whatName);
    if (!loading) {
        item.error = QStringLiteral("unknown whatLoading: ") + whatName;
        return item;
    }
    const auto process = value->find("process");
    item.type = PushItem::Type::loading;
    item.loading = *loading;
    item.process = process == value->end() ? QString() : core::textForm(*process);
    return item;
}

} // namespace

QString serverEventName(ServerEventKind kind) { return QString::fromLatin1(eventNames[size_t(kind)]); }

std::optional<ServerEventKind> serverEventFromName(const QString &name)
{
    for (size_t i = 0; i < eventNames.size(); ++i)
        if (name == QLatin1String(eventNames[i]))
            return ServerEventKind(i);
    return std::nullopt;
}

std::optional<ServerLoadingKind> serverLoadingFromName(const QString &name)
{
    for (size_t i = 0; i < loadingNames.size(); ++i)
        if (name == QLatin1String(loadingNames[i]))
            return ServerLoadingKind(i);
    return std::nullopt;
}

QList<PushItem> PushFramer::feed(const QByteArray &bytes)
{
    pending_ += bytes;
    return take(false);
}

QList<PushItem> PushFramer::flush() { return take(true); }

// Each turn either removes bytes from the front of pending_ or leaves the loop, so it ends.
// Prefixed forms must be tested before bare names: "goods|x" also starts with "goods", and the "|"
// left over would make the whole text invalid.
QList<PushItem> PushFramer::take(bool final)
{
    QList<PushItem> items;
    auto consumeAllAsInvalid = [&] {
        items << invalidItem(pending_);
        pending_.clear();
    };
    while (!pending_.isEmpty()) {
        // Measured anew each turn, as pending_ shrinks. Once it is true, no branch below waits for
        // more bytes.
        const bool tooLong = pending_.size() > maxPendingBytes;
        if (pending_.startsWith(loadingPrefix)) {
            qsizetype start = loadingPrefix.size();
            while (start < pending_.size() && QChar::isSpace(uchar(pending_[start])))
                ++start;
            // Stays -1 while the payload is an unfinished object or only white space, which means
            // wait. At a flush or past the size limit the rest is taken as it is, and loadingItem
            // then reports an unfinished object as a JSON error.
            qsizetype end = -1;
            if (start < pending_.size() && pending_[start] == '{')
                end = balancedObjectEnd(pending_, start);
            else if (start < pending_.size() || final || tooLong)
                end = pending_.size(); // not an object: the rest of what has arrived
            if (end < 0) {
                if (!final && !tooLong)
                    break;
                end = pending_.size();
            }
            const QByteArray payload = pending_.mid(loadingPrefix.size(), end - loadingPrefix.size());
            if (!strictUtf8(payload))
                items << invalidItem(pending_.left(end));
            else
                items << loadingItem(payload);
            pending_.remove(0, end);
            continue;
        }
        if (pending_.startsWith(goodsPrefix)) {
            // The rest of a goods text is not read: it takes what has arrived with it. It must
            // still decode; a character cut at the end of this read waits for the next one.
            const Utf8State utf8 = utf8State(pending_);
            if (utf8 == Utf8State::cutAtEnd && !final && !tooLong)
                break;
            // Only the kind is handed on; the text after "goods|" serves for the UTF-8 test alone.
            if (utf8 == Utf8State::valid) {
                PushItem item;
                item.type = PushItem::Type::event;
                item.kind = ServerEventKind::goods;
                items << item;
            } else {
                items << invalidItem(pending_);
            }
            pending_.clear();
            continue;
        }
        if (const char *name = leadingName(pending_)) {
            const qsizetype len = qsizetype(qstrlen(name));
            const QByteArray after = pending_.mid(len);
            const auto kind = *serverEventFromName(QString::fromLatin1(name));
            if (after.isEmpty() && !final && couldGrowIntoForm(pending_) && !tooLong)
                break; // "goods" or "loadingSomething" may still become a prefixed form
            // A name counts only if the end or another form follows. "posAddedbank" gives two
            // items; "posAddedban" gives posAdded at once and "ban" waits; "posAddedxyz" is
            // invalid as a whole.
            if (after.isEmpty() || startsForm(after, final)) {
                // A bare loadingSomething has no payload to report, so it is consumed without an
                // item.
                if (kind != ServerEventKind::loadingSomething) {
                    PushItem item;
                    item.type = PushItem::Type::event;
                    item.kind = kind;
                    items << item;
                }
                pending_.remove(0, len);
                continue;
            }
            consumeAllAsInvalid();
            continue;
        }
        if (!final && !tooLong && couldGrowIntoForm(pending_))
            break;
        consumeAllAsInvalid();
    }
    return items;
}

QList<PushItem> parsePushBlock(const QByteArray &block)
{
    // The flush is needed because feed alone holds back a block such as "goods", which could still
    // become "goods|".
    PushFramer framer;
    QList<PushItem> items = framer.feed(block);
    items += framer.flush();
    return items;
}

QString escapeForLog(const QString &text)
{
    QString out = text;
    // Backslashes go first, or those added for CR and LF would be doubled. A literal \n in the
    // text thus comes out as \\n and stays distinct from a real line break.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return out;
}

} // namespace brelo::net
