#pragma once
// The sample shop behind brelo-sim: the data of one café (loaded from a JSON file a tester can
// edit) and the server's rules for each route: sign-in, tokens, cash-desk binding, goods, banks,
// customers, print designs and sale documents.
#include "core/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace brelo::sim {

struct ScriptedReply;

// The path of the sample café shipped with the simulator.
QString sampleShopFile();

// AES-128-CTR with PKCS7 padding under the store-name key, Base64: how the server sends the name.
QString encipherStoreName(const QString &name);

class SimShop {
public:
    // Throws std::runtime_error when the file is missing or not a shop.
    static SimShop fromFile(const QString &path);
    static SimShop sample();
    explicit SimShop(core::Json data);

    const core::Json &data() const { return data_; }
    core::Json &data() { return data_; }

    // Tokens and sign-in.
    QString issueToken();
    bool isValidToken(const QString &token) const;
    void setRequireToken(bool on) { requireToken_ = on; }
    void setEventPort(int port) { data_["server"]["eventPort"] = port; }

    // Sales stored so far, and how many saves were refused as repeats of a stored sale.
    const QList<core::Json> &savedSales() const { return sales_; }
    int refusedRepeatSaves() const { return refusedRepeats_; }
    // The cash desk bound to a machine id, if any.
    std::optional<QString> hwidOfDesk(const QString &deskId) const;

    // What a real server keeps across its restarts: the API tokens it issued and the machine each
    // cash desk is bound to, as {"tokens":[...],"deskHwids":{deskId: hwid}}.
    core::Json state() const;
    // Takes a saved state back; entries of unknown desks and of the wrong type are skipped.
    void restoreState(const core::Json &state);
    // Called after each change of that state (brelo-sim then saves its state file).
    std::function<void()> onStateChanged;

    ScriptedReply answer(const QByteArray &method, const QString &path,
                         const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body);

    // A generated WebP picture of a good or group (cached), or empty for an unknown id.
    QByteArray picture(const QString &kind, const QString &id);

private:
    ScriptedReply routeSignIn(const QString &path, const core::Json *body, const QByteArray &raw, bool &handled);
    ScriptedReply routeShop(const QString &path, const core::Json *body, const QByteArray &raw, bool &handled);
    ScriptedReply saveSale(const core::Json *body);
    void stateChanged()
    {
        if (onStateChanged)
            onStateChanged();
    }
    core::Json attributes() const;
    const core::Json *findById(const char *list, const QString &id, const char *key = "_id") const;

    core::Json data_;
    QSet<QString> tokens_;
    bool requireToken_ = true;
    int failedLogins_ = 0;
    QDateTime lockedUntil_;
    QList<core::Json> sales_;
    QSet<QString> savedCheckIds_;
    int refusedRepeats_ = 0;
    qint64 nextDocNumber_ = 0;
    QHash<QString, QByteArray> pictures_;
};

} // namespace brelo::sim
