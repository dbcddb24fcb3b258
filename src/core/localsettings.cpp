#include "core/localsettings.h"

#include "core/applog.h"
#include "core/connectionglobals.h"
#include "core/ipv4address.h"
#include "core/language.h"
#include "core/localfile.h"
#include "core/theme.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <stdexcept>

namespace brelo::core {

namespace {

const QString loadExceptionPrefix = QStringLiteral("Load Local Settings Exception: ");

// Member texts of host entries, tokens and group ids: a text as it is, null as "", anything else in
// its text form.
QString memberText(const Json &value)
{
    return value.is_null() ? QString() : textForm(value);
}

QString memberText(const Json &map, const char *key)
{
    auto it = map.find(key);
    return it == map.end() ? QString() : memberText(*it);
}

KeyedList<HostEntry> hostEntriesFromJson(const Json *value)
{
    KeyedList<HostEntry> entries;
    if (!value || !value->is_object())
        return entries;
    for (const auto &[name, member] : value->items()) {
        if (!member.is_object())
            continue;
        HostEntry e{memberText(member, "ip").trimmed(), memberText(member, "port").trimmed(),
                    memberText(member, "name").trimmed()};
        if (e.ip.isEmpty() || e.port.isEmpty())
            continue;
        entries.insert(hostEntryKey(e.ip, e.port), e);
    }
    return entries;
}

KeyedList<QString> tokenMapFromJson(const Json *value)
{
    KeyedList<QString> tokens;
    if (!value || !value->is_object())
        return tokens;
    for (const auto &[name, member] : value->items()) {
        const QString key = fromStd(name);
        const QString text = memberText(member);
        if (!key.isEmpty() && !text.isEmpty())
            tokens.insert(key, text);
    }
    return tokens;
}

std::optional<QList<ObjectId>> idListFromJson(const Json *value)
{
    if (!value || !value->is_array())
        return std::nullopt;
    QList<ObjectId> ids;
    ids.reserve(qsizetype(value->size()));
    for (const auto &element : *value)
        ids.append(requiredObjectIdFromJson(element));
    return ids;
}

PrinterGroupAssignment printerGroupAssignmentFromJson(const Json &map)
{
    if (!map.is_object())
        throw Json::type_error::create(302, "a group print entry must be a map", &map);
    PrinterGroupAssignment a;
    if (const Json *groups = member(map, "groupIDs"); groups && groups->is_array())
        for (const auto &g : *groups)
            a.groupIDs.append(memberText(g));
    const Json *id = member(map, "id");
    a.id = (id ? objectIdFromJson(*id) : std::nullopt).value_or(ObjectId::generate());
    const Json *printer = member(map, "printerName");
    if (!printer || !printer->is_string())
        throw Json::type_error::create(302, "\"printerName\" must be a text", printer ? printer : &map);
    a.printerName = fromStd(printer->get_ref<const std::string &>());
    return a;
}

Json idListToJson(const std::optional<QList<ObjectId>> &ids)
{
    if (!ids)
        return nullptr;
    Json list = Json::array();
    for (const auto &id : *ids)
        list.push_back(id);
    return list;
}

Json optionalTextToJson(const std::optional<QString> &text)
{
    return text ? Json(*text) : Json(nullptr);
}

ApiTokenLoader &apiTokenLoader()
{
    static ApiTokenLoader loader;
    return loader;
}

std::function<void()> &themeModeResetHook()
{
    static std::function<void()> hook;
    return hook;
}

bool &keyboardFlag()
{
    static bool enabled = false;
    return enabled;
}

QString quoted(const QString &text) { return safeJsonEncode(Json(text)); }

} // namespace

// ---- toolbar record

namespace {
using ToolbarField = ToolbarSettingsModelFields;
size_t shortcutSlot(ToolbarField field)
{
    return size_t(int(field) - int(ToolbarField::shNewObject));
}
} // namespace

QString &ToolbarSettings::shortcut(ToolbarSettingsModelFields field) { return shortcuts.at(shortcutSlot(field)); }
const QString &ToolbarSettings::shortcut(ToolbarSettingsModelFields field) const
{
    return shortcuts.at(shortcutSlot(field));
}

const std::array<ToolbarSettingsModelFields, toolbarShortcutCount> &toolbarShortcutFields()
{
    static const auto fields = [] {
        std::array<ToolbarField, toolbarShortcutCount> f{};
        for (int i = 0; i < toolbarShortcutCount; ++i)
            f[size_t(i)] = ToolbarField(int(ToolbarField::shNewObject) + i);
        return f;
    }();
    return fields;
}

const char *toolbarFieldKey(ToolbarSettingsModelFields field)
{
    static const char *const keys[] = {
        "size",     "lableSize", "isCompact", "shNewObject", "shEdit",   "shDelete",       "shSave",
        "shSaveAndPrint", "shClose", "shCancel", "shPrint", "shRefresh", "shFinalize",     "shSearch",
        "shFormSettings", "shSidePanel", "shViewMode", "shFullscreen", "shToolbarSettings"};
    static_assert(std::size(keys) == 3 + toolbarShortcutCount);
    return keys[int(field)];
}

ToolbarSettings defaultToolbarSettings() { return {}; }

ToolbarSettings toolbarSettingsFromJson(const Json &map)
{
    ToolbarSettings t;
    t.size = optionalReal(map, "size").value_or(19.0);
    t.lableSize = optionalReal(map, "lableSize").value_or(11.0);
    t.isCompact = optionalBool(map, "isCompact").value_or(true);
    for (ToolbarField f : toolbarShortcutFields())
        t.shortcut(f) = optionalText(map, toolbarFieldKey(f)).value_or(QString());
    return t;
}

Json toolbarSettingsToJson(const ToolbarSettings &t)
{
    Json j = Json::object();
    j["size"] = t.size;
    j["lableSize"] = t.lableSize;
    j["isCompact"] = t.isCompact;
    for (ToolbarField f : toolbarShortcutFields())
        j[toolbarFieldKey(f)] = t.shortcut(f);
    return j;
}

QString toolbarSettingsText(const ToolbarSettings &toolbar)
{
    return safeJsonEncode(toolbarSettingsToJson(toolbar));
}

ToolbarSettings toolbarSettingsFromText(const QString &text)
{
    QString error;
    auto json = parseJson(text.toUtf8(), &error);
    if (!json)
        throw std::invalid_argument(error.toStdString());
    if (!json->is_object())
        throw std::invalid_argument("the toolbar settings are not a map");
    return toolbarSettingsFromJson(*json);
}

// ---- records

QString hostEntryKey(const QString &ip, const QString &port)
{
    return ip.trimmed() + QLatin1Char(':') + port.trimmed();
}

void PrinterGroupAssignment::setGroupChecked(const QString &groupId, bool checked)
{
    if (!checked)
        groupIDs.removeAll(groupId);
    else if (!groupIDs.contains(groupId))
        groupIDs.append(groupId);
}

QString LocalSettings::storedApiToken(const QString &host, const QString &port) const
{
    const QString *token = encryptedApiTokens.find(hostEntryKey(host, port));
    return token ? *token : QString();
}

void LocalSettings::setStoredApiToken(const QString &host, const QString &port, const QString &protectedToken)
{
    encryptedApiTokens.insert(hostEntryKey(host, port), protectedToken);
}

void LocalSettings::removeStoredApiToken(const QString &host, const QString &port)
{
    encryptedApiTokens.remove(hostEntryKey(host, port));
}

LocalSettings defaultLocalSettings()
{
    LocalSettings s;
    s.toolBarSettings = toolbarSettingsText(defaultToolbarSettings());
    s.serverIp = QStringLiteral("127.0.0.1");
    s.serverPort = QString();
    s.receiptPrinterName = QString();
    s.languageCode = QStringLiteral("fa");
    s.defaultSalePrice = defaultSalePriceKey;
    return s;
}

LocalSettings readLocalSettings(const Json &map)
{
    if (!map.is_object())
        throw Json::type_error::create(302, "the local settings are not a map", &map);
    LocalSettings s;
    s.mode = optionalInteger(map, "mode").value_or(1);
    s.timeOfOut = optionalInteger(map, "timeOfOut").value_or(3);
    s.numberOfColumns = optionalInteger(map, "numberOfColumns").value_or(3);
    s.firstLogin = optionalBool(map, "firstLogin").value_or(true);
    static const QString defaultToolbarText = toolbarSettingsText(defaultToolbarSettings());
    s.toolBarSettings = optionalText(map, "toolBarSettings").value_or(defaultToolbarText);
    s.serverIp = optionalText(map, "serverIp").value_or(QStringLiteral("127.0.0.1"));
    s.serverPort = optionalText(map, "serverPort").value_or(firstApiPort);
    s.successfulServers = hostEntriesFromJson(member(map, "successfulServers"));
    s.encryptedApiTokens = tokenMapFromJson(member(map, "encryptedApiTokens"));
    s.selectedDbName = optionalText(map, "selectedDbName").value_or(QString());
    s.receiptPrinterName = optionalText(map, "receiptPrinterName");
    s.languageCode = optionalText(map, "languageCode").value_or(QStringLiteral("fa"));
    s.useLocalKeyboard = optionalBool(map, "useLocalKeyboard").value_or(false);
    s.defaultSalePrice = optionalText(map, "defaultSalePrice").value_or(defaultSalePriceKey);
    s.selectedGroups = idListFromJson(member(map, "selectedGroups"));
    s.excludedGroups = idListFromJson(member(map, "excludedGroups"));
    if (const Json *id = member(map, "receiptPrintDesignID"))
        s.receiptPrintDesignID = objectIdFromJson(*id);
    if (const Json *id = member(map, "externalPrintDesignID"))
        s.externalPrintDesignID = objectIdFromJson(*id);
    s.goodCodeForTestPrint = optionalText(map, "goodCodeForTestPrint");
    s.kioskGroupPrints.emplace();
    if (const Json *prints = member(map, "kioskGroupPrints"); prints && prints->is_array())
        for (const auto &entry : *prints)
            s.kioskGroupPrints->append(printerGroupAssignmentFromJson(entry));
    return s;
}

LocalSettings localSettingsFromJson(const Json &map)
{
    try {
        return readLocalSettings(map);
    } catch (const std::exception &e) {
        writeAppLog(loadExceptionPrefix + QString::fromUtf8(e.what()));
        return defaultLocalSettings();
    }
}

Json localSettingsToJson(const LocalSettings &s)
{
    Json j = Json::object();
    j["mode"] = s.mode;
    j["timeOfOut"] = s.timeOfOut;
    j["numberOfColumns"] = s.numberOfColumns;
    j["firstLogin"] = s.firstLogin;
    j["toolBarSettings"] = s.toolBarSettings;
    j["serverIp"] = s.serverIp;
    j["serverPort"] = s.serverPort;
    Json servers = Json::object();
    for (const auto &[key, e] : s.successfulServers)
        servers[toStd(key)] = Json{{"ip", e.ip}, {"port", e.port}, {"name", e.name}};
    j["successfulServers"] = std::move(servers);
    Json tokens = Json::object();
    for (const auto &[key, token] : s.encryptedApiTokens)
        tokens[toStd(key)] = token;
    j["encryptedApiTokens"] = std::move(tokens);
    j["selectedDbName"] = s.selectedDbName;
    j["receiptPrinterName"] = optionalTextToJson(s.receiptPrinterName);
    j["languageCode"] = s.languageCode;
    j["useLocalKeyboard"] = s.useLocalKeyboard;
    j["defaultSalePrice"] = s.defaultSalePrice;
    j["selectedGroups"] = idListToJson(s.selectedGroups);
    j["excludedGroups"] = idListToJson(s.excludedGroups);
    j["receiptPrintDesignID"] = toJson(s.receiptPrintDesignID);
    j["externalPrintDesignID"] = toJson(s.externalPrintDesignID);
    j["goodCodeForTestPrint"] = optionalTextToJson(s.goodCodeForTestPrint);
    if (s.kioskGroupPrints) {
        Json prints = Json::array();
        for (const auto &a : *s.kioskGroupPrints) {
            Json groups = Json::array();
            for (const auto &g : a.groupIDs)
                groups.push_back(g);
            prints.push_back(Json{{"id", a.id}, {"groupIDs", std::move(groups)}, {"printerName", a.printerName}});
        }
        j["kioskGroupPrints"] = std::move(prints);
    } else {
        j["kioskGroupPrints"] = nullptr;
    }
    return j;
}

// ---- process-wide flags and hooks

bool builtInKeyboardEnabled() { return keyboardFlag(); }
void setBuiltInKeyboardEnabled(bool enabled) { keyboardFlag() = enabled; }
void setApiTokenLoader(ApiTokenLoader loader) { apiTokenLoader() = std::move(loader); }
void setThemeModeResetHook(std::function<void()> hook) { themeModeResetHook() = std::move(hook); }

bool isValidServerHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    if (host.contains(QLatin1Char(':'))) {
        // IPv6 literal; a scope ("%eth0") has no place in an address the REST client builds on.
        QHostAddress address;
        return !host.contains(QLatin1Char('%')) && address.setAddress(host)
               && address.protocol() == QAbstractSocket::IPv6Protocol;
    }
    // Anchored whole-text patterns: a plain "$" would also match before a final newline.
    static const QRegularExpression label(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?")));
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    const QStringList labels = host.split(QLatin1Char('.'));
    for (const QString &l : labels)
        if (!label.match(l).hasMatch())
            return false;
    if (!number.match(labels.last()).hasMatch())
        return true; // a host name (its last label is never all digits)
    return isValidIPv4(host); // then it is a dotted-decimal IPv4 address
}

bool isValidServerPort(const QString &port)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    bool ok = false;
    const qlonglong value = port.toLongLong(&ok);
    return digits.match(port).hasMatch() && ok && value >= 1 && value <= 65535;
}

// ---- the store

QString LocalSettingsStore::path() const { return folder_.filePath(localSettingsFileName); }

LocalSettings &LocalSettingsStore::settings()
{
    if (record_)
        return *record_;
    const QString file = path();
    QString error;
    if (auto bytes = readWholeFile(file, &error)) {
        try {
            auto json = parseJson(*bytes, &error);
            if (!json)
                throw std::invalid_argument(error.toStdString());
            record_ = readLocalSettings(*json);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        if (!record_) {
            writeAppLog(loadExceptionPrefix + error);
            // The defaults will replace the file at the next save: keep what was there.
            if (!keepBadFile(file))
                writeAppLog(QStringLiteral("Keep Local Settings Exception: cannot copy ") + file
                            + QStringLiteral(" to .bad"));
        }
    } else if (!error.isEmpty()) {
        writeAppLog(loadExceptionPrefix + error);
    }
    if (!record_)
        record_ = defaultLocalSettings();

    ensureThemeLoaded(1, folder_);
    setActiveBaseMode(1);
    record_->mode = 1;
    if (auto &hook = themeModeResetHook())
        hook();
    setAppLocale(appLocaleForLanguageCode(record_->languageCode));
    setBuiltInKeyboardEnabled(record_->useLocalKeyboard);
    return *record_;
}

void LocalSettingsStore::fillConnectionGlobals(bool standardTimeouts)
{
    const LocalSettings &s = settings();
    ConnectionGlobals &g = connectionGlobals();
    g.host = s.serverIp;
    g.port = s.serverPort;
    g.databaseName = s.selectedDbName;
    g.machineId = machineIdentifier();
    if (standardTimeouts)
        g.setStandardTimeouts();
    else
        g.clearTimeouts();
}

bool LocalSettingsStore::save()
{
    if (!record_)
        return true;
    QString error;
    const QByteArray bytes = safeJsonEncodeBytes(localSettingsToJson(*record_));
    if (bytes.isEmpty())
        error = QStringLiteral("the settings cannot be encoded");
    else if (writeFileAtomically(path(), bytes, true, &error))
        error.clear();
    else if (error.isEmpty())
        error = QStringLiteral("cannot write ") + path();
    if (!error.isEmpty()) {
        writeAppLog(QStringLiteral("Save Local Settings Exception: ") + error);
        return false;
    }
    fillConnectionGlobals(true);
    setBuiltInKeyboardEnabled(record_->useLocalKeyboard);
    return true;
}

bool LocalSettingsStore::applyServerAddress(ServerAddressView *view, const QString &host, const QString &port)
{
    if (!isValidServerHost(host) || !isValidServerPort(port)) {
        writeAppLog(QStringLiteral("Apply Server Address Exception: refused host ") + quoted(host)
                    + QStringLiteral(" port ") + quoted(port));
        return false;
    }
    LocalSettings &s = settings();
    s.serverIp = host;
    s.serverPort = port;
    if (view)
        view->showServerAddress(host, port);
    if (!save())
        return false;
    fillConnectionGlobals(false);
    if (auto &loader = apiTokenLoader())
        loader(host, port);
    setServerChosen(true);
    return true;
}

std::shared_ptr<ToolbarSettings> LocalSettingsStore::toolbarSettings()
{
    if (toolbar_)
        return toolbar_;
    try {
        toolbar_ = std::make_shared<ToolbarSettings>(toolbarSettingsFromText(settings().toolBarSettings));
    } catch (const std::exception &e) {
        // A bad record must not take the settings page down: show the defaults, say why.
        writeAppLog(QStringLiteral("Load Toolbar Settings Exception: ") + QString::fromUtf8(e.what()));
        toolbar_ = std::make_shared<ToolbarSettings>(defaultToolbarSettings());
    }
    return toolbar_;
}

bool LocalSettingsStore::storeToolbarSettings(const ToolbarSettings &toolbar)
{
    settings().toolBarSettings = toolbarSettingsText(toolbar);
    toolbar_.reset();
    return save();
}

LocalSettingsStore &localSettingsStore()
{
    static LocalSettingsStore store(appFolder());
    return store;
}

LocalSettings &localSettings() { return localSettingsStore().settings(); }
bool saveLocalSettings() { return localSettingsStore().save(); }
bool applyServerAddress(ServerAddressView *view, const QString &host, const QString &port)
{
    return localSettingsStore().applyServerAddress(view, host, port);
}
std::shared_ptr<ToolbarSettings> toolbarSettingsOfLocalSettings() { return localSettingsStore().toolbarSettings(); }
bool onToolbarSettingsChanged(const ToolbarSettings &toolbar) { return localSettingsStore().storeToolbarSettings(toolbar); }

} // namespace brelo::core
