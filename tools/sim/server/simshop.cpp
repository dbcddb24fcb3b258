/*
 * Answers REST calls from one JSON document, data_, which the constructor takes over and which the
 * routes read and in a few cases change. A request enters through answer(), which serves pictures
 * first, then checks the bearer token, then offers the path to routeSignIn() and routeShop(); each
 * reports through `handled` whether the path was its own, and a path nobody claims gets 404.
 * Records are looked up with findById(), which hands out pointers into data_. Tokens and the cash
 * desks' hwid values go out through state() and come back through restoreState(); sales, document
 * numbers and the lockout live in members that state() leaves out.
 */
#include "sim/server/simshop.h"

#include "core/objectid.h"
#include "sim/server/simserver.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <openssl/evp.h>
#include <stdexcept>

#ifndef BRELO_SIM_DATA_DIR
// The macro must be a string literal, because sampleShopFile joins it to the file name at compile
// time. This fallback keeps that compiling when the build does not define a directory.
#define BRELO_SIM_DATA_DIR ""
#endif

namespace brelo::sim {

using core::Json;

QString sampleShopFile() { return QStringLiteral(BRELO_SIM_DATA_DIR "/cafe.json"); }

// Pads the UTF-8 name, encrypts it with AES-128 in CTR mode and returns Base64. CTR needs no
// padding and EVP adds none, so the padding bytes are part of the format and whoever deciphers the
// text has to strip them.
QString encipherStoreName(const QString &name)
{
    // EVP gets bare pointers with no lengths and reads 16 bytes from each, so the key and the iv
    // must both stay 16 bytes long.
    static const QByteArray key = "Qw3rTz8vLm2pXn6s";
    static const QByteArray iv = "Jd7hWq2nCx9gVb4k";
    QByteArray plain = name.toUtf8();
    // Counts bytes, not characters, and lies between 1 and 16. A 4-byte name gets 12 bytes of
    // value 12; a 16-byte name gets a whole extra block of 16, so the last byte tells how much to
    // remove in every case.
    const int pad = 16 - plain.size() % 16;
    plain.append(QByteArray(pad, char(pad)));
    // One block more than the input leaves room for whatever the two EVP calls write; the resize
    // below cuts it to the real total, since leftover zero bytes would otherwise end up in the
    // Base64 text.
    QByteArray out(plain.size() + 16, '\0');
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    int total = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                       reinterpret_cast<const unsigned char *>(iv.constData()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &written,
                      reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()));
    total = written;
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + total, &written);
    total += written;
    EVP_CIPHER_CTX_free(ctx);
    out.resize(total);
    return QString::fromLatin1(out.toBase64());
}

// Throws std::runtime_error when the file cannot be opened, does not parse, is not an object or
// has no "goods". Other sections are not checked here; most routes fall back to a default when
// theirs is missing.
SimShop SimShop::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the shop file " + path.toStdString());
    QString error;
    auto parsed = core::parseJson(file.readAll(), &error);
    if (!parsed || !parsed->is_object() || !parsed->contains("goods"))
        throw std::runtime_error("the shop file " + path.toStdString() + " is not a shop: " + error.toStdString());
    return SimShop(std::move(*parsed));
}

SimShop SimShop::sample() { return fromFile(sampleShopFile()); }

// The data needs a "server" object, because value() works on objects only and throws on anything
// else. Documents are numbered from "firstDocNumber", or from 1001 when that is not given.
SimShop::SimShop(Json data) : data_(std::move(data))
{
    nextDocNumber_ = data_["server"].value("firstDocNumber", qint64(1001));
}

// Hashes a random 64-bit number into 64 hex digits. The token is inserted before stateChanged()
// runs, so a state() taken from there already holds it.
QString SimShop::issueToken()
{
    const QString token = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::number(QRandomGenerator::global()->generate64()), QCryptographicHash::Sha256)
            .toHex());
    tokens_.insert(token);
    stateChanged();
    return token;
}

// Collects what restoreState() can put back: the tokens, and the hwid of each desk that has a
// non-empty one. A desk whose hwid is missing, null or empty is left out.
Json SimShop::state() const
{
    QStringList tokens(tokens_.begin(), tokens_.end());
    tokens.sort(); // a stable file
    Json list = Json::array();
    for (const QString &t : tokens)
        list.push_back(t.toStdString());
    Json hwids = Json::object();
    for (const auto &desk : data_.value("cashDesks", Json::array()))
        if (desk.contains("_id") && desk["_id"].is_string() && desk.contains("hwid") && desk["hwid"].is_string()
            && !desk["hwid"].get<std::string>().empty())
            hwids[desk["_id"].get<std::string>()] = desk["hwid"];
    return Json{{"tokens", list}, {"deskHwids", hwids}};
}

// Merges into the present state instead of replacing it: tokens are added to those already held,
// and a desk the state does not name keeps the hwid it has. Entries of the wrong type and unknown
// desk ids are skipped, so a partly usable state restores what it can.
void SimShop::restoreState(const Json &state)
{
    if (!state.is_object())
        return;
    if (const auto t = state.find("tokens"); t != state.end() && t->is_array())
        for (const auto &token : *t)
            if (token.is_string() && !token.get<std::string>().empty())
                tokens_.insert(QString::fromStdString(token.get<std::string>()));
    if (const auto h = state.find("deskHwids"); h != state.end() && h->is_object())
        for (const auto &[id, hwid] : h->items())
            if (Json *desk = const_cast<Json *>(findById("cashDesks", QString::fromStdString(id))); desk && hwid.is_string())
                (*desk)["hwid"] = hwid;
}

bool SimShop::isValidToken(const QString &token) const { return tokens_.contains(token); }

// Gives nullopt for an unknown desk and for a missing or null hwid. An empty hwid comes back as an
// empty string, so callers have to treat that as a case of its own. A value of another type makes
// get() throw.
std::optional<QString> SimShop::hwidOfDesk(const QString &deskId) const
{
    const Json *desk = findById("cashDesks", deskId);
    if (!desk || !desk->contains("hwid") || (*desk)["hwid"].is_null())
        return std::nullopt;
    return QString::fromStdString((*desk)["hwid"].get<std::string>());
}

// Trims and lower-cases the wanted id but compares the stored one as it is, so ids in the shop
// data must be lower case: " 65AB " finds "65ab", while a stored "65AB" would not be found. The
// first match wins. The pointer leads into data_ and must not be kept across a change to that
// list.
const Json *SimShop::findById(const char *list, const QString &id, const char *key) const
{
    const std::string wanted = id.trimmed().toLower().toStdString();
    // operator[] on a const Json may not be used with a missing key, hence the test before
    // data_[list] is read.
    if (!data_.contains(list))
        return nullptr;
    for (const auto &item : data_[list])
        if (item.contains(key) && item[key].is_string() && item[key].get<std::string>() == wanted)
            return &item;
    return nullptr;
}

Json SimShop::attributes() const { return data_.value("attributes", Json::array()); }

namespace {

// Header names compare without regard to case, and the first match wins when a header is repeated.
// An absent header and an empty one look the same to the caller.
QByteArray headerOf(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

ScriptedReply jsonReply(const Json &value, int status = 200) { return ScriptedReply::json(status, value); }

// A raw text body as the client sends it (an id or a password, unquoted); a quoted JSON text too.
QString rawText(const QByteArray &raw)
{
    QString text = QString::fromUtf8(raw).trimmed();
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one. Only the outer quotes go; escapes inside the text are not decoded.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// True just for a JSON true: a missing body, a missing member, 1 and "true" all count as false, so
// a filter the client does not ask for stays off.
bool flag(const Json *body, const char *key)
{
    return body && body->is_object() && body->contains(key) && (*body)[key].is_boolean() && (*body)[key].get<bool>();
}

// Returns an empty string for a missing body, a missing member or a member that is not a string,
// so callers test for empty and cannot tell these cases apart.
std::string textOf(const Json *body, const char *key)
{
    if (!body || !body->is_object() || !body->contains(key) || !(*body)[key].is_string())
        return {};
    return (*body)[key].get<std::string>();
}

bool versionAtLeast(const Json &minimum, qint64 major, qint64 minor, qint64 patch)
{
    const qint64 want[3] = {minimum.size() > 0 ? minimum[0].get<qint64>() : 0,
                            minimum.size() > 1 ? minimum[1].get<qint64>() : 0,
                            minimum.size() > 2 ? minimum[2].get<qint64>() : 0};
    const qint64 have[3] = {major, minor, patch};
    for (int i = 0; i < 3; ++i)
        if (have[i] != want[i])
            return have[i] > want[i];
    return true;
}

// -1 stands for a missing or non-numeric member. It is below the 0 that versionAtLeast assumes for
// an absent minimum part, so a missing major version loses to a minimum of 0 or more.
qint64 numberOf(const Json *body, const char *key)
{
    if (!body || !body->is_object() || !body->contains(key) || !(*body)[key].is_number())
        return -1;
    return (*body)[key].get<qint64>();
}

// Routes a client may call before it holds a token.
bool isOpenRoute(const QString &path)
{
    // Listing a path here just lifts the token check; answering it is up to the route methods, and
    // a listed path that neither of them knows still ends in 404.
    static const QSet<QString> open = {
        QStringLiteral("Support/checkClientConnection"), QStringLiteral("AccountYear/getAccountYears"),
        QStringLiteral("Cash/getAll"), QStringLiteral("User/kioskToken"), QStringLiteral("User/validateToken"),
        QStringLiteral("Updater/allowKioskVersion"), QStringLiteral("Updater/allowServiceVersion"),
        QStringLiteral("Updater/downloadFile")};
    return open.contains(path) || path.startsWith(QLatin1String("KioskGoods/"));
}

} // namespace

// The order matters: pictures are served before the token check, the check comes before any other
// route, and routeSignIn is asked before routeShop. A new route that must work without a token
// also has to be added to isOpenRoute.
ScriptedReply SimShop::answer(const QByteArray &method, const QString &path,
                              const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body)
{
    if (method == "GET" && path.startsWith(QLatin1String("KioskGoods/"))) {
        // "KioskGoods/Goods/<id>.webp" and "KioskGoods/Groups/<id>.webp"
        const QStringList parts = path.split(QLatin1Char('/'));
        // chopped(5) removes ".webp", so "KioskGoods/Goods/65ab.webp" asks picture() for kind
        // "Goods" and id "65ab". An unknown kind or id gives empty bytes and so 404.
        if (parts.size() == 3 && parts[2].endsWith(QLatin1String(".webp"))) {
            const QByteArray image = picture(parts[1], parts[2].chopped(5));
            if (!image.isEmpty())
                return ScriptedReply::text(200, image, "image/webp");
        }
        return ScriptedReply::empty(404);
    }

    const QString bearer = QString::fromUtf8(headerOf(headers, "Authorization"));
    // mid(7) skips "Bearer " with its space. Any other scheme, or no header at all, leaves the
    // token empty.
    const QString token = bearer.startsWith(QLatin1String("Bearer ")) ? bearer.mid(7).trimmed() : QString();
    if (requireToken_ && !isOpenRoute(path) && !isValidToken(token))
        return jsonReply(Json{{"message", "tokenTimeOut"}, {"data", nullptr}}, 401);

    // Some routes take a bare id or password as body, which need not be valid JSON. A failed parse
    // is therefore no error: the handlers get a null pointer for the JSON and the raw bytes beside
    // it.
    std::optional<Json> parsed = core::parseJson(body);
    const Json *json = parsed ? &*parsed : nullptr;
    bool handled = false;
    ScriptedReply reply = routeSignIn(path, json, body, handled);
    if (handled)
        return reply;
    // Handled here because the route methods are not given the token. The path is open, so a bad
    // token gets this empty 401 and not the "tokenTimeOut" body above, and the token is checked
    // even when requireToken_ is off.
    if (path == QLatin1String("User/validateToken"))
        return isValidToken(token) ? jsonReply(true) : ScriptedReply::empty(401);
    reply = routeShop(path, json, body, handled);
    if (handled)
        return reply;
    return ScriptedReply::empty(404);
}

// `handled` starts as true and is taken back only at the end, so each matching branch must return;
// one that fell through would be reported as an unknown path.
ScriptedReply SimShop::routeSignIn(const QString &path, const Json *body, const QByteArray &raw, bool &handled)
{
    handled = true;
    const Json &server = data_["server"];
    if (path == QLatin1String("Support/checkClientConnection"))
        return jsonReply(Json{{"service", "brelo-api"}, {"protocolVersion", 1}, {"serverName", server.value("name", "")}});
    if (path == QLatin1String("AccountYear/getAccountYears"))
        return jsonReply(data_.value("fiscalYears", Json::array()));
    if (path == QLatin1String("Cash/getAll")) {
        Json desks = Json::array();
        // With "justActives" a desk stays only when its state is 0 or missing. Bank/getAll filters
        // the other way round and drops state 1, so a state of 2 hides a desk but not a bank.
        for (const auto &desk : data_.value("cashDesks", Json::array()))
            if (!flag(body, "justActives") || desk.value("state", 0) == 0)
                desks.push_back(desk);
        return jsonReply(desks);
    }
    if (path == QLatin1String("Support/getAutoUpdatePort"))
        return jsonReply(server.value("eventPort", 0));
    if (path == QLatin1String("Cash/isThePosSelectedBefore") || path == QLatin1String("Cash/assignCashToHWID")) {
        const QString deskId = QString::fromStdString(textOf(body, "PosId"));
        const std::string hwid = textOf(body, "hwid");
        Json *desk = const_cast<Json *>(findById("cashDesks", deskId));
        if (!desk)
            return jsonReply(Json{{"message", "notFound"}, {"data", nullptr}}, 203);
        // A desk is taken when it holds a non-empty hwid other than the caller's. With "A1"
        // stored, "A1" gives false and "B2" gives true; a desk with no hwid or an empty one is
        // free.
        const bool boundElsewhere = (*desk).contains("hwid") && (*desk)["hwid"].is_string()
            && !(*desk)["hwid"].get<std::string>().empty() && (*desk)["hwid"].get<std::string>() != hwid;
        if (path == QLatin1String("Cash/isThePosSelectedBefore"))
            return ScriptedReply::text(200, boundElsewhere ? "true" : "false");
        // A repeated assignment from the same hwid succeeds again, so a client can safely retry.
        // An empty hwid is refused, as storing it would leave the desk free while reporting
        // success.
        if (boundElsewhere || hwid.empty())
            return jsonReply(Json{{"message", "failed"}, {"data", nullptr}}, 203);
        (*desk)["hwid"] = hwid;
        stateChanged();
        return jsonReply(true);
    }
    if (path == QLatin1String("User/kioskToken")) {
        const qint64 lockoutSeconds = server.value("lockoutSeconds", qint64(60));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Tested before the password, so during the lockout even the right password gets 429. The
        // lock needs no clearing; it ends when the time has passed.
        if (lockedUntil_.isValid() && now < lockedUntil_) {
            // secsTo drops fractions, so with 0.4 seconds left it gives 0; the lower bound of 1
            // keeps the client from being told to retry at once while still locked.
            const qint64 left = std::max<qint64>(1, now.secsTo(lockedUntil_));
            ScriptedReply r = jsonReply(Json{{"message", "failed"}, {"retryAfterSeconds", left}}, 429);
            r.extraHeaders.append(qMakePair(QByteArray("Retry-After"), QByteArray::number(left)));
            return r;
        }
        if (textOf(body, "userPass") == server.value("adminPassword", std::string())) {
            failedLogins_ = 0;
            return jsonReply(Json{{"apiToken", issueToken()}});
        }
        // With the default of 5, the first four wrong passwords get 401 and the fifth gets 429 and
        // starts the lockout. The counter returns to 0 then, so a full set of attempts is
        // available afterwards, and a right password resets it too.
        if (++failedLogins_ >= server.value("loginAttemptsBeforeLockout", 5)) {
            failedLogins_ = 0;
            lockedUntil_ = now.addSecs(lockoutSeconds);
            ScriptedReply r = jsonReply(Json{{"message", "failed"}, {"retryAfterSeconds", lockoutSeconds}}, 429);
            r.extraHeaders.append(qMakePair(QByteArray("Retry-After"), QByteArray::number(lockoutSeconds)));
            return r;
        }
        return jsonReply(Json{{"message", "wrongPassword"}, {"data", nullptr}}, 401);
    }
    // The password is the raw body here, trimmed and with outer quotes removed, not the "userPass"
    // member that User/kioskToken reads.
    if (path == QLatin1String("User/checkAdminPass"))
        return rawText(raw).toStdString() == server.value("adminPassword", std::string()) ? jsonReply(true)
                                                                                          : ScriptedReply::empty(401);
    if (path == QLatin1String("Updater/allowKioskVersion")) {
        const bool allowed = versionAtLeast(server.value("minimumKioskVersion", Json::array()),
                                            numberOf(body, "kioskMajorVersion"), numberOf(body, "kioskMinorVersion"),
                                            numberOf(body, "kioskPatchVersion"));
        return ScriptedReply::text(200, allowed ? "true" : "false");
    }
    if (path == QLatin1String("Updater/allowServiceVersion"))
        return ScriptedReply::text(200, server.value("serviceVersionAllowed", true) ? "true" : "false");
    handled = false;
    return {};
}

// Follows the same `handled` rule as routeSignIn: each matching branch returns, and reaching the
// end means the path is unknown.
ScriptedReply SimShop::routeShop(const QString &path, const Json *body, const QByteArray &raw, bool &handled)
{
    handled = true;
    if (path == QLatin1String("GlobalSettings/getSettings"))
        return jsonReply(data_.value("globalSettings", Json::object()));
    if (path == QLatin1String("SalesroomInfo/getInfo")) {
        // value() returns a copy, so enciphering the name below leaves the plain one in data_.
        // Changing data_ in place would encipher it again on every call.
        Json info = data_.value("storeInfo", Json::object());
        if (info.contains("name") && info["name"].is_string() && !info["name"].get<std::string>().empty())
            info["name"] = encipherStoreName(QString::fromStdString(info["name"].get<std::string>())).toStdString();
        return jsonReply(info);
    }
    if (path == QLatin1String("Bank/getAll")) {
        Json banks = Json::array();
        for (const auto &bank : data_.value("banks", Json::array())) {
            // The two filters are independent and both apply when both are asked for. A bank
            // without "state" counts as active, one without "connectToPos" as not connected.
            if (flag(body, "justActives") && bank.value("state", 0) == 1)
                continue;
            if (flag(body, "ifConnectToPaymentTerminal") && !bank.value("connectToPos", false))
                continue;
            banks.push_back(bank);
        }
        return jsonReply(banks);
    }
    if (path == QLatin1String("GoodGroupAttribute/getAllAtbs"))
        return jsonReply(attributes());
    if (path == QLatin1String("GoodGroupAttribute/getAllPriceAtbs")) {
        Json prices = Json::array();
        for (const auto &a : attributes())
            if (a.value("isPrice", false) && (!flag(body, "checkAllowShow") || a.value("allowShowToUser", false)))
                prices.push_back(a);
        return jsonReply(prices);
    }
    if (path == QLatin1String("GoodGroupAttribute/getAllCodeAtbs")) {
        Json codes = Json::array();
        for (const auto &a : attributes())
            if (a.value("isCode", false))
                codes.push_back(a);
        return jsonReply(codes);
    }
    if (path == QLatin1String("Good/getGoodByIDs")) {
        Json goods = Json::array();
        // Goods come back in the order of the request. Unknown ids and entries that are not
        // strings are skipped without an error, and an id sent twice yields its good twice, so the
        // answer can be shorter than the request.
        if (body && body->is_array())
            for (const auto &id : *body)
                if (id.is_string())
                    if (const Json *good = findById("goods", QString::fromStdString(id.get<std::string>())))
                        goods.push_back(*good);
        return jsonReply(Json{{"atbs", attributes()}, {"goods", goods}});
    }
    if (path == QLatin1String("Good/getGoodById")) {
        const Json *good = findById("goods", rawText(raw));
        // An unknown id is still a 200, with "good" set to null, unlike partners and print
        // designs, which answer 404.
        return jsonReply(Json{{"atbs", attributes()}, {"good", good ? *good : Json(nullptr)}, {"groupIsActive", true}});
    }
    if (path == QLatin1String("QuickGoodsSelection/getAll")) {
        Json groups = Json::array();
        // Copies just these three members, so others such as "color" stay out of the answer. Each
        // quick group in the data must have all three, since operator[] on a const object needs
        // the key to exist.
        for (const auto &g : data_.value("quickGroups", Json::array()))
            groups.push_back(Json{{"_id", g["_id"]}, {"groupName", g["groupName"]}, {"goodIDs", g["goodIDs"]}});
        return jsonReply(groups);
    }
    if (path == QLatin1String("QuickGoodsSelection/getGoods")) {
        const QString groupId = QString::fromStdString(textOf(body, "groupId"));
        Json goods = Json::array();
        // An unknown group gives an empty list. Ids whose good does not exist are skipped, but
        // each entry of "goodIDs" must be a string or get() throws.
        if (const Json *group = findById("quickGroups", groupId))
            for (const auto &id : (*group)["goodIDs"])
                if (const Json *good = findById("goods", QString::fromStdString(id.get<std::string>())))
                    goods.push_back(*good);
        return jsonReply(goods);
    }
    if (path == QLatin1String("QuickGoodsSelection/getKioskSettings"))
        return jsonReply(data_.value("kioskSettings", Json::object()));
    if (path == QLatin1String("QuickGoodsSelection/saveKioskSettings")) {
        // Kept while the simulator runs, so the next getKioskSettings gives back what was saved.
        if (!body || !body->is_object())
            return jsonReply(Json{{"message", "missingParameters"}, {"data", nullptr}}, 203);
        // Replaces the whole object; members missing from the body are gone afterwards, not kept
        // from the old settings.
        data_["kioskSettings"] = *body;
        return jsonReply(Json{{"message", nullptr}, {"data", nullptr}});
    }
    if (path == QLatin1String("PrintDesignSettings/getDesign")) {
        if (const Json *design = findById("printDesigns", rawText(raw)))
            return jsonReply(*design);
        return ScriptedReply::empty(404);
    }
    if (path == QLatin1String("PrintDesignSettings/getAll"))
        return jsonReply(Json{{"message", nullptr}, {"data", data_.value("printDesigns", Json::array())}});
    if (path == QLatin1String("Partner/getPartner")) {
        if (const Json *partner = findById("partners", rawText(raw))) {
            // The balance is removed from a copy, because
            // Partner/getTotalPriceOfUnfinalizedDocsForPartner still reads it from data_.
            Json copy = *partner;
            copy.erase("unfinalizedBalance");
            return jsonReply(copy);
        }
        return ScriptedReply::empty(404);
    }
    if (path == QLatin1String("Partner/getTotalPriceOfUnfinalizedDocsForPartner")) {
        const Json *partner = findById("partners", rawText(raw));
        // An unknown partner and one without a balance both answer 0, not an error.
        const Json balance = partner ? partner->value("unfinalizedBalance", Json(0)) : Json(0);
        return jsonReply(Json{{"message", nullptr}, {"data", {{"unfinalizedBalance", balance}}}});
    }
    if (path == QLatin1String("Sale/save"))
        return saveSale(body);
    handled = false;
    return {};
}

// Checks the whole request before it changes anything but the repeat counter, so a refused sale is
// not stored and uses up no document number.
ScriptedReply SimShop::saveSale(const Json *body)
{
    if (!body || !body->is_object() || !body->contains("header") || !(*body)["header"].is_object()
        || !body->contains("detail") || !(*body)["detail"].is_array())
        return jsonReply(Json{{"message", "missingParameters"}, {"data", nullptr}}, 203);
    const Json &header = (*body)["header"];
    const QString checkId = QString::fromStdString(textOf(&header, "checkID"));
    const QString docId = QString::fromStdString(textOf(&header, "_id"));
    if (checkId.isEmpty())
        return jsonReply(Json{{"message", "missingParameters"}, {"data", "checkID"}}, 203);
    // One card payment, one document: a sale whose check id (or id) was stored before is refused.
    if (savedCheckIds_.contains(checkId) || (!docId.isEmpty() && savedCheckIds_.contains(docId))) {
        // Check ids and document ids share one set. After a sale with checkID "c1" and _id "a1", a
        // second one is refused if it repeats "c1", or if it brings a new checkID with _id "a1".
        ++refusedRepeats_;
        return jsonReply(Json{{"message", "saveError"}, {"data", "This sale was saved before."}}, 203);
    }
    // The server's id and numbers go into a copy, so sales_ holds the sale as the server knows it.
    // An id sent by the client is kept; otherwise one is generated.
    Json stored = *body;
    const QString id = docId.isEmpty() ? core::ObjectId::generate().toHex() : docId;
    // The same number serves as docNumber and invoiceNumber, and the counter moves once per stored
    // sale: 1001, then 1002.
    const qint64 number = nextDocNumber_++;
    stored["header"]["_id"] = id.toStdString();
    stored["header"]["docNumber"] = number;
    stored["header"]["invoiceNumber"] = number;
    sales_.append(stored);
    savedCheckIds_.insert(checkId);
    if (!docId.isEmpty())
        savedCheckIds_.insert(docId);
    return jsonReply(Json{{"_id", id.toStdString()},
                          {"docNumber", number},
                          {"invoiceNumber", number},
                          {"regDate", header.value("regDate", Json(nullptr))}});
}

// Draws the picture on first request and keeps the encoded bytes under "kind/id". Later calls
// return those bytes without looking at the data again. Empty bytes mean an unknown kind or id, or
// a failed encoding, and are not cached.
QByteArray SimShop::picture(const QString &kind, const QString &id)
{
    const QString key = kind + QLatin1Char('/') + id;
    if (auto cached = pictures_.find(key); cached != pictures_.end())
        return *cached;
    QColor colour;
    if (kind == QLatin1String("Groups")) {
        const Json *group = findById("quickGroups", id);
        if (!group)
            return {};
        colour = QColor(QString::fromStdString(group->value("color", std::string("#888888"))));
    } else if (kind == QLatin1String("Goods")) {
        const Json *good = findById("goods", id);
        if (!good)
            return {};
        // A good takes the colour of the quick group its "groupID" names, so its tile matches the
        // group's; without such a group it becomes grey.
        const Json *group = findById("quickGroups", QString::fromStdString(good->value("groupID", std::string())), "_id");
        colour = QColor(QString::fromStdString(group ? group->value("color", std::string("#888888")) : "#888888"));
    } else {
        return {};
    }
    // A plate with a cup or a slice on it, varied by the id so neighbouring tiles differ.
    const quint32 seed = qHash(id);
    QImage image(256, 256, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it must be filled before anything is drawn; the
    // corners outside the plate stay transparent.
    image.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the image is encoded; it must not still be
        // painting on the image then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour.lighter(170));
        p.drawEllipse(QRectF(8, 8, 240, 240));
        p.setBrush(colour);
        // Ranges from 110 to 149, which keeps the shape inside the 240-pixel plate. A seed of 95
        // gives 110 + 15 = 125.
        const qreal size = 110 + (seed % 40);
        p.drawRoundedRect(QRectF(128 - size / 2, 128 - size / 2, size, size * 0.9), 24, 24);
        p.setBrush(colour.darker(140));
        // The width size / 1.5 is twice size / 3, so starting at 128 - size / 3 centres the
        // ellipse on the plate.
        p.drawEllipse(QRectF(128 - size / 3, 100 - size / 3, size / 1.5, size / 4));
        p.setBrush(QColor(255, 255, 255, 170));
        // Dividing the seed by 7 makes the vertical shift differ from the horizontal one: a seed
        // of 95 gives x = 75 and y = 70 + 13 = 83.
        p.drawEllipse(QRectF(70 + (seed % 30), 70 + (seed / 7 % 30), 26, 26));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(80);
    // Writing WebP depends on Qt's image plugin for that format. Without it write() fails, and
    // answer() turns the empty result into a 404.
    if (!writer.write(image))
        return {};
    pictures_.insert(key, bytes);
    return bytes;
}

} // namespace brelo::sim
