#pragma once
// The one date input: a tappable text with the label and the chosen date; a tap opens the Jalali
// (Persian) or the Gregorian date dialog.
#include "core/theme.h"
#include "widgets/datepickerdialog.h"
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace brelo::widgets {

// label alone, or label + " " + U+202A + "(" + date + ")" + U+202C; the date as Jalali text in
// Persian, "yyyy-MM-dd HH:mm" otherwise.
QString dateFieldText(const QString &label, const std::optional<QDateTime> &value);

class DateField : public QWidget {
    Q_OBJECT
public:
    DateField(const QString &label, const std::optional<core::TextStyle> &style, std::optional<QDateTime> initialValue,
              std::function<void(const QDateTime &)> onChanged, QWidget *parent = nullptr);
    std::optional<QDateTime> value() const { return value_; }
    QString shownText() const;
    // The owner clears the value (the grid's clear button).
    void clear();
    // A tap: opens the dialog of the current language.
    void open();
    DialogHandle *openDialog() const { return dialog_; }
    void setNowSource(NowSource now) { now_ = std::move(now); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QString label_;
    std::optional<QDateTime> value_;
    std::function<void(const QDateTime &)> onChanged_;
    QLabel *text_;
    QPointer<DialogHandle> dialog_;
    NowSource now_;
};

} // namespace brelo::widgets
