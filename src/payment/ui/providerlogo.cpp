/*
 * Paints a provider's mark from two tables' worth of facts, its initials and its tile colour, into
 * a pixmap of the asked size. Both public functions look the kind up through markOf, so a kind
 * without an entry gives an empty string from one and a null pixmap from the other, and a new
 * provider needs just one new case there.
 */
#include "payment/ui/providerlogo.h"

#include "payment/paymentterminal.h"
#include "widgets/kiticons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <optional>

namespace brelo::payment::ui {

namespace {

struct Mark {
    const char *initials;
    QRgb tile;
};

std::optional<Mark> markOf(int kind)
{
    switch (kind) {
    case PspKind::NovinPardakht:
        return Mark{"NP", 0xff1f6fb2};
    case PspKind::SamanKish:
        return Mark{"SK", 0xff0f8f7a};
    case PspKind::BehPardakht:
        return Mark{"BP", 0xffc2452d};
    case PspKind::AsanPardakht:
        return Mark{"AP", 0xff6a4bb5};
    case PspKind::IranKish:
        return Mark{"IK", 0xff2c8a3f};
    case PspKind::Parsian:
        return Mark{"PA", 0xff8a2c5e};
    case PspKind::FanAva:
        return Mark{"FA", 0xffb27a14};
    default:
        return std::nullopt;
    }
}

} // namespace

QString providerInitials(int kind)
{
    const auto mark = markOf(kind);
    return mark ? QString::fromLatin1(mark->initials) : QString();
}

QPixmap providerLogo(int kind, int size, qreal devicePixelRatio)
{
    const auto mark = markOf(kind);
    if (!mark)
        return {};
    QPixmap pixmap = widgets::iconCanvas(size, devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The measures below are fractions of size, so the mark scales as a whole. At 60 the initials
    // are centred between y 6 and 39.6, and the stripe runs from y 42 to 46.8, clear of the text.
    const QRectF box(0, 0, size, size);
    QPainterPath tile;
    tile.addRoundedRect(box.adjusted(1, 1, -1, -1), size * 0.22, size * 0.22);
    // White, so the mark stands out on the button's colour in every theme.
    const QColor colour = QColor::fromRgba(mark->tile);
    p.fillPath(tile, Qt::white);
    // A card's stripe under the initials says "card terminal" at a glance.
    p.fillRect(QRectF(size * 0.18, size * 0.70, size * 0.64, size * 0.08), colour);
    QFont font(QStringLiteral("IRANSansEN"));
    // The pixel size is cut to a whole number: 60 gives 21.
    font.setPixelSize(int(size * 0.36));
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, size * 0.10, size, size * 0.56), Qt::AlignCenter, providerInitials(kind));
    return pixmap;
}

} // namespace brelo::payment::ui
