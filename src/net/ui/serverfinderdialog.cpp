/*
 * Builds the whole content of the server finder once, in the constructor: a header with a Close
 * button above a scrolling list with one card per server. The choice leaves through the onSelected
 * callback, after which the dialog is closed; Close skips the callback, so the caller can tell the
 * two apart by whether it was called. Nothing is rebuilt later, so the list and the language are
 * those at construction.
 */
#include "net/ui/serverfinderdialog.h"

#include "core/language.h"
#include "core/theme.h"
#include "net/ui/diagnosticicons.h"
#include "widgets/dialogs.h"
#include "widgets/widgetstyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace brelo::net::ui {

using core::pick;

namespace {

// Writes a colour for a style sheet with its alpha as a fraction from 0 to 1. Black at 0.25 gives
// rgba(0,0,0,a) with a very close to 0.25, as QColor rounds the value it stores.
QString translucent(const QColor &colour, qreal alpha)
{
    QColor c = colour;
    c.setAlphaF(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The finder's texts in their style sheet's style (so a card's palette does not colour them).
QLabel *plainLabel(const QString &text, const core::TextStyle &style, QWidget *parent)
{
    auto *label = new widgets::PlainTextLabel(text, parent);
    label->setStyleSheet(style.styleSheet());
    return label;
}

} // namespace

// The products are cut to whole pixels before clamping. A 1024 x 600 screen gives 563 x 390; on
// 1280 x 800 the width of 704 is limited to 690 and the height is 520.
QSize ServerFinderDialog::sizeFor(const QSize &screen)
{
    return {std::clamp(int(screen.width() * 0.55), 520, 690), std::clamp(int(screen.height() * 0.65), 360, 590)};
}

ServerFinderDialog::ServerFinderDialog(QList<DiscoveredServer> servers,
                                       std::function<void(const DiscoveredServer &)> onSelected, QWidget *parent)
    : QWidget(parent)
{
    using namespace brelo::core;
    setObjectName(QStringLiteral("serverFinderDialog"));
    setLayoutDirection(isPersian() ? Qt::RightToLeft : Qt::LeftToRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    // The 24 px icon centred in a 44 px tile leaves 10 px of tinted background on each side.
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setObjectName(QStringLiteral("headerIcon"));
    icon->setPixmap(diagnosticIcon(DiagnosticIcon::server, successColor(), 24, devicePixelRatioF()));
    icon->setStyleSheet(QStringLiteral("background:%1;border-radius:13px;").arg(translucent(successColor(), 0.12)));
    header->addWidget(icon);
    auto *titles = new QVBoxLayout;
    TextStyle title = boldPrimaryTextStyle();
    title.size = 17;
    titles->addWidget(plainLabel(pick(QStringLiteral("پیدا کردن سرور برلو"), QStringLiteral("Find Brelo server")), title, this));
    // One server is shown too when this kiosk has never signed in to it: the operator confirms it.
    const QString found = servers.size() > 1
        ? pick(QStringLiteral("بیش از یک سرور برلو پیدا شد؛ سرور موردنظر را انتخاب کنید."),
               QStringLiteral("More than one Brelo server was found. Select the server you want to use."))
        : pick(QStringLiteral("یک سرور برلو پیدا شد؛ برای استفاده از آن، انتخابش کنید."),
               QStringLiteral("A Brelo server was found. Select it to use it."));
    auto *subtitle = plainLabel(found, smallHintTextStyle(), this);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *close = new QPushButton(pick(QStringLiteral("بستن"), QStringLiteral("Close")), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Closes without calling onSelected, so whatever result the caller prepared stays unchanged.
    connect(close, &QPushButton::clicked, this, [this] { widgets::closeIfPossible(this); });
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    // Only the cards scroll. The header lies outside this area, so Close stays in reach however
    // many servers are listed.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    auto *cards = new QVBoxLayout(list);
    cards->setSpacing(9);
    cards->setContentsMargins(0, 12, 0, 0);
    for (const DiscoveredServer &server : servers) {
        auto *card = new QFrame(list);
        card->setObjectName(QStringLiteral("serverCard"));
        // The #serverCard selector keeps the border on the frame itself. Without a selector the
        // declarations would also apply to the labels inside the card.
        card->setStyleSheet(QStringLiteral("#serverCard{border:1px solid %1;border-radius:13px;}")
                                .arg(translucent(hintText(), 0.25)));
        auto *row = new QHBoxLayout(card);
        auto *computer = new QLabel(card);
        computer->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(24, 24));
        row->addWidget(computer);
        auto *text = new QVBoxLayout;
        // A server found by probing has no name of its own: its address stands in the name's place.
        const QString where = server.host + QLatin1Char(':') + QString::number(server.port);
        // A name of spaces only counts as no name. Such a card shows host:port as its title and
        // has no second line; a card named "Main" shows "Main" with host:port below it.
        const QString name = server.name.value_or(QString()).trimmed();
        auto *nameLabel = plainLabel(name.isEmpty() ? where : name, boldPrimaryTextStyle(), card);
        nameLabel->setObjectName(QStringLiteral("serverName"));
        if (!name.isEmpty())
            widgets::keepOwnDigits(nameLabel); // the server's own name; an address reads as the form's
        text->addWidget(nameLabel);
        if (!name.isEmpty()) {
            auto *address = plainLabel(where, hintTextStyle(), card);
            address->setObjectName(QStringLiteral("serverAddress"));
            text->addWidget(address);
        }
        row->addLayout(text, 1);
        auto *select = new QPushButton(pick(QStringLiteral("انتخاب"), QStringLiteral("Select")), card);
        select->setObjectName(QStringLiteral("selectButton"));
        select->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;padding:6px 18px;}")
                                  .arg(palette().color(QPalette::Highlight).name()));
        // The server and the callback are captured by value, because the loop variable and the
        // constructor's parameters are gone by the time of a click. The callback has to run before
        // the close: ServerConnectionScreen::chooseServer() reads the result as soon as the dialog
        // has ended.
        connect(select, &QPushButton::clicked, this, [this, server, onSelected] {
            if (onSelected)
                onSelected(server);
            widgets::closeIfPossible(this);
        });
        row->addWidget(select);
        cards->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay together at the top instead of spreading over
    // the area.
    cards->addStretch(1);
    // QScrollArea expects the widget's layout to be in place already, so this comes after the
    // cards are built.
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
}

} // namespace brelo::net::ui
