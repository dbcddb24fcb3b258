#pragma once
// Small helpers every widget of the kit uses to take the theme's text styles and the language's
// direction.
#include "core/theme.h"
#include <QLabel>
#include <QString>

namespace brelo::widgets {

// Right to left while Persian is the current language.
Qt::LayoutDirection uiDirection();
// The style's font and colour on the widget (text, window text and button text roles).
void applyTextStyle(QWidget *widget, const core::TextStyle &style);

// A label that never interprets its text (server texts are shown as plain text) and reads in the
// direction of the screen it sits on: a leading or trailing alignment follows the widget's layout
// direction, not the direction of the text itself, so a Latin name in a Persian card still starts
// at the right. Wrapped lines are laid out by QTextDocument: QLabel's own drawing of wrapped
// right-to-left text places each line too far left, cutting off the last word of a line.
class PlainTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainTextLabel(const QString &text = {}, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where the text goes inside the label, after the layout direction has turned leading and
    // trailing into left and right.
    Qt::Alignment visualAlignment() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int wrappedHeight(int textWidth) const;
};

// A PlainTextLabel in the given style.
QLabel *plainLabel(const QString &text, const core::TextStyle &style, QWidget *parent = nullptr,
                   bool wordWrap = true);
// Style-sheet rules that give `declarations` to `selector` in every interaction state (normal,
// hovered, pressed, focused, disabled, checked), so the control looks the same whatever the
// pointer, the focus or the application's own rules for those states would make of it.
QString sameInAllStates(const QString &selector, const QString &declarations);

// For a widget that shows texts from the server (names of servers, desks, fiscal years, goods): it
// and its children keep the digits a text was written with. The Persian family draws every digit
// in Persian shapes, which turns "Kiosk 1" into a Persian "1"; its twin draws Latin digits as
// Latin ones and Persian letters and digits alike. Numbers the kiosk formats itself keep the
// language's family.
void keepOwnDigits(QWidget *widget);

} // namespace brelo::widgets
