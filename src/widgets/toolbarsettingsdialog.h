/*
 * Declares the dialog and the table row that ties a shortcut field to its two names. The dialog
 * holds the record by reference, so the record must outlive it. It reports through two callbacks,
 * onChanged during editing and onClose once at the end. Its private state covers the shown sizes,
 * the modifier keys now held, and the maps between fields, boxes and editors.
 */
#pragma once
// The toolbar settings dialog: icon size, label size, labels on or off, and one captured keyboard
// shortcut per toolbar action. It edits the live record and reports every change; Save checks the
// shortcuts first.
#include "widgets/toolbarsettingsrecord.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

namespace brelo::widgets {

class TextBox;
class LabelledSwitch;
class ProgressButton;

// The names are UTF-8 pointers the row does not own, so they must outlive it, as string literals
// do.
struct ToolbarActionRow {
    ToolbarSettingsModelFields field;
    const char *english;
    const char *persian;
};
const std::array<ToolbarActionRow, toolbarShortcutCount> &toolbarActionRows();

class ToolbarSettingsDialog : public QWidget {
    Q_OBJECT
public:
    ToolbarSettingsDialog(ToolbarSettings &record, std::function<void(ToolbarSettings &)> onChanged,
                          std::function<void(bool saved)> onClose, int screenHeight, QWidget *parent = nullptr);

    // The sliders move in tenths; these take the value itself.
    void setIconSize(double value);
    void setLabelSize(double value);
    void setShowLabel(bool show);
    void save();
    void cancel();

    double iconSize() const { return iconSize_; }
    double labelSize() const { return labelSize_; }
    // Null for a field that has no shortcut row, such as size.
    TextBox *shortcutBox(ToolbarSettingsModelFields field) const { return boxes_.value(int(field)); }
    QLabel *errorLine() const { return errorLine_; }
    QLabel *iconSizeLabel() const { return iconSizeLabel_; }
    QSlider *iconSlider() const { return iconSlider_; }
    QSlider *labelSlider() const { return labelSlider_; }
    LabelledSwitch *showLabelToggle() const { return showLabel_; }
    ProgressButton *saveButton() const { return saveButton_; }
    QString errorText() const { return errorText_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void captureKey(ToolbarSettingsModelFields field, int key, Qt::KeyboardModifiers modifiers);
    void showPrefix(ToolbarSettingsModelFields field);
    void setError(const QString &text);
    void changed();
    void refreshLabels();

    ToolbarSettings &record_;
    std::function<void(ToolbarSettings &)> onChanged_;
    std::function<void(bool)> onClose_;
    // Set by the first cancel or the first save that passes the check, and not reset, so a dialog
    // object serves for one showing.
    bool closed_ = false;
    // The sizes as last passed to the setters, before the rounding applied to the record.
    double iconSize_;
    double labelSize_;
    // The held modifiers, shared by all boxes and updated only in eventFilter().
    bool ctrlDown_ = false;
    bool altDown_ = false;
    bool shiftDown_ = false;
    // False from a modifier press until a key is captured, which means the box shows a mere
    // prefix.
    bool keySinceModifier_ = false;
    QString errorText_;
    QHash<int, TextBox *> boxes_;
    QHash<QObject *, int> editorFields_;
    QLabel *errorLine_ = nullptr;
    QLabel *iconSizeLabel_ = nullptr;
    QLabel *labelSizeLabel_ = nullptr;
    QSlider *iconSlider_ = nullptr;
    QSlider *labelSlider_ = nullptr;
    LabelledSwitch *showLabel_ = nullptr;
    ProgressButton *saveButton_ = nullptr;
    ProgressButton *cancelButton_ = nullptr;
};

} // namespace brelo::widgets
