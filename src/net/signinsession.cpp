/*
 * Fills, empties and reads the desk, user and port of one sign-in; signIn and clear change all
 * three together, so the readers give none outside a sign-in.
 */
#include "net/signinsession.h"

#include "core/goods.h"

namespace brelo::net {

SignedInUser SignInSession::kioskUser()
{
    return SignedInUser{core::adminUserId().toHex(), QStringLiteral("Admin"), QStringList{}};
}

void SignInSession::signIn(CashDesk desk, SignedInUser user, std::optional<int> pushPort)
{
    desk_ = std::move(desk);
    user_ = std::move(user);
    pushPort_ = pushPort;
}

void SignInSession::clear()
{
    desk_.reset();
    user_.reset();
    pushPort_.reset();
}

std::optional<QString> SignInSession::warehouseId() const
{
    if (!desk_)
        return std::nullopt;
    // Covers desks that were not built by cashDeskFromJson and carry an empty id.
    return desk_->warehouseID.isEmpty() ? QString::fromLatin1(defaultWarehouseId) : desk_->warehouseID;
}

SignedInPermissions SignInSession::permissions() const
{
    if (!user_)
        return std::nullopt;
    return user_->permissions;
}

} // namespace brelo::net
