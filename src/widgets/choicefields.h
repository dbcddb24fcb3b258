#pragma once
// A check box (two- or three-state) and a drop-down choice, each with a caption.
#include "core/theme.h"
#include <QCheckBox>
#include <QComboBox>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace brelo::widgets {

// The three-state box ignores what the toolkit reports and walks true, false, none, true, ...
class TriStateCycle {
public:
    std::optional<bool> next();
    int position() const { return position_; }

private:
    int position_ = 0;
};

class CheckBoxField : public QWidget {
    Q_OBJECT
public:
    CheckBoxField(std::optional<bool> value, bool triState, const QString &caption,
                  std::function<void(std::optional<bool>)> onChanged,
                  std::optional<core::TextStyle> captionStyle = std::nullopt, QWidget *parent = nullptr);
    std::optional<bool> value() const { return value_; }
    QCheckBox *checkBox() const { return box_; }
    // A tap, as the user gives it.
    void toggle();

private:
    void show(std::optional<bool> value);
    std::optional<bool> value_;
    bool triState_;
    TriStateCycle cycle_;
    std::function<void(std::optional<bool>)> onChanged_;
    QCheckBox *box_;
};

struct ComboItem {
    QVariant value;
    QString text;
};

class ComboBoxField : public QWidget {
    Q_OBJECT
public:
    // With no value and pickFirst, the first item becomes the choice and is reported.
    ComboBoxField(std::vector<ComboItem> items, std::optional<QVariant> value,
                  std::function<void(const QVariant &)> onChanged, const QString &header = QString(),
                  bool headerAbove = false, bool pickFirst = false, QWidget *parent = nullptr);
    std::optional<QVariant> value() const { return value_; }
    QComboBox *comboBox() const { return combo_; }
    void choose(int index);
    void setChoiceEnabled(bool enabled) { combo_->setEnabled(enabled); }

private:
    std::vector<ComboItem> items_;
    std::optional<QVariant> value_;
    std::function<void(const QVariant &)> onChanged_;
    QComboBox *combo_;
};

} // namespace brelo::widgets
