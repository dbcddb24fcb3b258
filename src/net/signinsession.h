#pragma once
// Who is signed in on this run: the cash desk this machine is bound to (with its warehouse), the
// user and the port of the server's event channel. A successful sign-in fills it once; the app owns
// the one session and hands it to the screens and services that read it.
#include "net/sharedcalls.h"
#include "net/signinapi.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace brelo::net {

struct SignedInUser {
    QString id;
    QString name;
    std::optional<QStringList> permissions; // none: the server listed none for the user
};

class SignInSession {
public:
    // The client's own user "Admin" (core::adminUserId()), with an empty permission list.
    static SignedInUser kioskUser();

    void signIn(CashDesk desk, SignedInUser user, std::optional<int> pushPort);
    void clear();

    bool signedIn() const { return desk_.has_value() && user_.has_value(); }
    const std::optional<CashDesk> &cashDesk() const { return desk_; }
    // The desk's warehouse (the default warehouse when the server named none); none before sign-in.
    std::optional<QString> warehouseId() const;
    const std::optional<SignedInUser> &user() const { return user_; }
    // The server's event port, none when it gave none (the event channel then stays down).
    std::optional<int> pushPort() const { return pushPort_; }
    // The user as the sale permission check reads it (signedInPermissionsSource, net/sharedcalls.h).
    SignedInPermissions permissions() const;

private:
    std::optional<CashDesk> desk_;
    std::optional<SignedInUser> user_;
    std::optional<int> pushPort_;
};

} // namespace brelo::net
