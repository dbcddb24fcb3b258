#pragma once
// An on/off toggle with a caption that may differ between the two states.
#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class QLabel;

namespace brelo::widgets {

class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {46, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation thumb_;
    qreal position_ = 0;
};

class LabelledSwitch : public QWidget {
    Q_OBJECT
public:
    // The caption shows only when both texts are given.
    LabelledSwitch(bool value, const QString &onText, const QString &offText, std::function<void(bool)> onChanged,
                   QWidget *parent = nullptr);
    // One caption for both states.
    LabelledSwitch(bool value, const QString &label, std::function<void(bool)> onChanged, QWidget *parent = nullptr);
    bool value() const { return value_; }
    void setCaptions(const QString &onText, const QString &offText);
    SwitchButton *toggle() const { return switch_; }
    QLabel *caption() const { return caption_; }

private:
    void refresh();
    bool value_;
    QString onText_;
    QString offText_;
    std::function<void(bool)> onChanged_;
    SwitchButton *switch_;
    QLabel *caption_;
};

} // namespace brelo::widgets
