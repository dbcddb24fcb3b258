#pragma once
// Everything the client keeps per machine, in "localDB.dll" in the app folder: read once on first use,
// changed in place, written back whole. The file is plain compact JSON with a fixed key order.
#include "core/appfolder.h"
#include "core/json.h"
#include "core/objectid.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brelo::core {

inline const QString localSettingsFileName = QStringLiteral("localDB.dll");
// The first of the server's three candidate API ports (36366, 36367, 36368).
inline const QString firstApiPort = QStringLiteral("36366");
inline const QString defaultSalePriceKey = QStringLiteral("atb|1002");

// A text-keyed map that keeps insertion order (the file keeps it); replacing a key keeps its place.
template <class T> class KeyedList {
public:
    using Entry = std::pair<QString, T>;
    const T *find(const QString &key) const
    {
        for (const auto &e : entries_)
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    T *find(const QString &key) { return const_cast<T *>(std::as_const(*this).find(key)); }
    bool contains(const QString &key) const { return find(key) != nullptr; }
    void insert(const QString &key, T value)
    {
        if (T *existing = find(key))
            *existing = std::move(value);
        else
            entries_.emplace_back(key, std::move(value));
    }
    bool remove(const QString &key)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    int size() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    friend bool operator==(const KeyedList &, const KeyedList &) = default;

private:
    std::vector<Entry> entries_;
};

// The fields of the form toolbar's record in the order of its keys: two sizes, the compact switch,
// then the 16 keyboard shortcuts.
enum class ToolbarSettingsModelFields {
    size, lableSize, isCompact,
    shNewObject, shEdit, shDelete, shSave, shSaveAndPrint, shClose, shCancel, shPrint, shRefresh,
    shFinalize, shSearch, shFormSettings, shSidePanel, shViewMode, shFullscreen, shToolbarSettings,
};
constexpr int toolbarShortcutCount = 16;

// The form toolbar's look and shortcuts, kept as JSON text inside the settings. The toolbar and its
// settings dialog edit one live record in place.
struct ToolbarSettings {
    double size = 19.0;
    double lableSize = 11.0;
    bool isCompact = false;
    std::array<QString, toolbarShortcutCount> shortcuts; // in field order, shNewObject first

    QString &shortcut(ToolbarSettingsModelFields field);
    const QString &shortcut(ToolbarSettingsModelFields field) const;
    friend bool operator==(const ToolbarSettings &, const ToolbarSettings &) = default;
};

// The sixteen shortcut fields in order, and each field's JSON key.
const std::array<ToolbarSettingsModelFields, toolbarShortcutCount> &toolbarShortcutFields();
const char *toolbarFieldKey(ToolbarSettingsModelFields field);

ToolbarSettings defaultToolbarSettings();
// Strict: the sizes must be reals (19.0, not 19), isCompact a boolean, the shortcuts texts; a member
// of another type throws. Absent members: 19.0, 11.0, isCompact true, "".
ToolbarSettings toolbarSettingsFromJson(const Json &map);
Json toolbarSettingsToJson(const ToolbarSettings &toolbar);
// The JSON text held under "toolBarSettings"; the reader throws on text that is not a JSON map.
QString toolbarSettingsText(const ToolbarSettings &toolbar);
ToolbarSettings toolbarSettingsFromText(const QString &text);

// A server connected to before.
struct HostEntry {
    QString ip;
    QString port;
    QString name;
    friend bool operator==(const HostEntry &, const HostEntry &) = default;
};

// The key naming a server in "successfulServers" and "encryptedApiTokens": trimmed ip ":" trimmed port.
QString hostEntryKey(const QString &ip, const QString &port);

// A printer that gets a ticket for the sales of given goods groups.
struct PrinterGroupAssignment {
    ObjectId id;
    QStringList groupIDs; // 24-hex-digit goods-group ids
    QString printerName;
    // Checking a goods group adds its id unless present; unchecking removes it.
    void setGroupChecked(const QString &groupId, bool checked);
    friend bool operator==(const PrinterGroupAssignment &, const PrinterGroupAssignment &) = default;
};

// The same record under the name the kiosk and printing code use.
using GroupPrintStation = PrinterGroupAssignment;

struct LocalSettings {
    qint64 mode = 1;
    qint64 timeOfOut = 3;
    qint64 numberOfColumns = 3;
    bool firstLogin = true;
    QString toolBarSettings;
    QString serverIp;
    QString serverPort;
    KeyedList<HostEntry> successfulServers;
    KeyedList<QString> encryptedApiTokens;
    QString selectedDbName;
    std::optional<QString> receiptPrinterName;
    QString languageCode;
    bool useLocalKeyboard = false;
    QString defaultSalePrice;
    std::optional<QList<ObjectId>> selectedGroups;
    std::optional<QList<ObjectId>> excludedGroups;
    std::optional<ObjectId> receiptPrintDesignID;
    std::optional<ObjectId> externalPrintDesignID;
    std::optional<QString> goodCodeForTestPrint;
    std::optional<QList<PrinterGroupAssignment>> kioskGroupPrints;

    // The protected token stored for a server ("" when none), keyed by hostEntryKey.
    QString storedApiToken(const QString &host, const QString &port) const;
    void setStoredApiToken(const QString &host, const QString &port, const QString &protectedToken);
    void removeStoredApiToken(const QString &host, const QString &port);

    friend bool operator==(const LocalSettings &, const LocalSettings &) = default;
};

// The record used when the file is missing or unreadable (port "", printer "", no group prints).
LocalSettings defaultLocalSettings();
// Strict reader; throws (nlohmann errors, std::invalid_argument) on a member of the wrong type.
LocalSettings readLocalSettings(const Json &map);
// The guarded reader: any error writes "Load Local Settings Exception: " and the error to the log and
// gives the defaults record.
LocalSettings localSettingsFromJson(const Json &map);
// The 20 keys in file order.
Json localSettingsToJson(const LocalSettings &settings);

// What text fields read to decide whether they open the built-in touch keyboard.
bool builtInKeyboardEnabled();
void setBuiltInKeyboardEnabled(bool enabled);

// Hooks for the layers above core (which core must not link): the API token store loads the token of
// a newly chosen server, and the app state takes the theme mode reset of every settings load.
using ApiTokenLoader = std::function<void(const QString &host, const QString &port)>;
void setApiTokenLoader(ApiTokenLoader loader);
void setThemeModeResetHook(std::function<void()> hook);

// The address and port fields of the server-connection screen.
class ServerAddressView {
public:
    virtual ~ServerAddressView() = default;
    virtual void showServerAddress(const QString &host, const QString &port) = 0;
};

// Only an IP literal or a host name (letters, digits, "-" and "." labels) and a port of digits
// 1..65535: the REST client puts "http://host:port/" in front of paths, so a "/", "@" or scheme in the
// host would send requests elsewhere.
bool isValidServerHost(const QString &host);
bool isValidServerPort(const QString &port);

// The store of one app folder; the process has one (below), tests make their own.
class LocalSettingsStore {
public:
    explicit LocalSettingsStore(AppFolder folder) : folder_(std::move(folder)) {}

    QString path() const;
    // The one record, loaded on the first call: the file, or the defaults when it is missing or
    // unreadable (then one log line, and the file is kept aside as "localDB.dll.bad").
    LocalSettings &settings();
    bool isLoaded() const { return record_.has_value(); }

    // Writes the whole record (atomically, owner-only) and refreshes the connection globals and the
    // keyboard flag. Nothing before the first load (true). A failed write logs one line, leaves the
    // globals as they were and gives false.
    bool save();

    // Takes a chosen server: stores host and port, shows them in `view`, saves, sets the connection
    // globals without time-outs, starts loading the server's API token and marks a server as chosen.
    // An address that fails the check above is refused with a log line and changes nothing (false).
    bool applyServerAddress(ServerAddressView *view, const QString &host, const QString &port);

    // Host, port, database name and machine identifier from the record; the 8/15/20 s time-outs, or
    // none (after a server was chosen, until the next save).
    void fillConnectionGlobals(bool standardTimeouts);

    // The toolbar record of "toolBarSettings", parsed once and kept until it changes (the form toolbar
    // holds it as its live record). A text that cannot be read gives the defaults with a log line.
    std::shared_ptr<ToolbarSettings> toolbarSettings();
    // Stores a changed toolbar record as JSON text, forgets the kept one and saves.
    bool storeToolbarSettings(const ToolbarSettings &toolbar);

private:
    AppFolder folder_;
    std::optional<LocalSettings> record_;
    std::shared_ptr<ToolbarSettings> toolbar_;
};

// The process-wide store over appFolder().
LocalSettingsStore &localSettingsStore();
LocalSettings &localSettings();
bool saveLocalSettings();
bool applyServerAddress(ServerAddressView *view, const QString &host, const QString &port);
std::shared_ptr<ToolbarSettings> toolbarSettingsOfLocalSettings();
bool onToolbarSettingsChanged(const ToolbarSettings &toolbar);

} // namespace brelo::core
