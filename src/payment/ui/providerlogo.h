#pragma once
// The providers' marks on the Send Test button. No logo files ship with the client, so each mark is
// drawn: a white rounded tile with the provider's initials and a card stripe in a colour of its
// own (Latin initials in both languages, as the providers write them).
#include <QPixmap>
#include <QString>

namespace brelo::payment::ui {

// The initials drawn for a kind ("NP", "SK", ...); "" for the kinds that show no mark (0, 4, other).
QString providerInitials(int kind);
// A size × size mark, or a null pixmap for a kind without one.
QPixmap providerLogo(int kind, int size = 60, qreal devicePixelRatio = 1.0);

} // namespace brelo::payment::ui
