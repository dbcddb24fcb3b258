/*
 * Builds the settings form and turns slider moves, the label switch and raw key events into edits
 * of a record owned by the caller. An accepted edit is written to record_ before changed() reports
 * it. Keys pressed in a shortcut box pass through eventFilter(), which tracks the held modifiers
 * and calls showPrefix() or captureKey(). save() validates the texts in the boxes and cancel()
 * checks nothing; both end in onClose_, which closed_ limits to one call.
 */
#include "widgets/toolbarsettingsdialog.h"

#include "core/language.h"
#include "core/theme.h"
#include "widgets/griddelegate.h"
#include "widgets/labelledswitch.h"
#include "widgets/progressbutton.h"
#include "widgets/shortcuttext.h"
#include "widgets/textbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace brelo::widgets {

using F = ToolbarSettingsModelFields;

// The order here is the order of the rows in the dialog and of the texts save() hands to
// validateShortcuts(). The array size is fixed by toolbarShortcutCount: an extra row fails to
// compile, but a forgotten one would become a zeroed row with null texts.
const std::array<ToolbarActionRow, toolbarShortcutCount> &toolbarActionRows()
{
    static const std::array<ToolbarActionRow, toolbarShortcutCount> rows{{
        {F::shNewObject, "New", "جدید"},
        {F::shEdit, "Edit", "ویرایش"},
        {F::shDelete, "Delete", "حذف"},
        {F::shSave, "Save", "ذخیره"},
        {F::shSaveAndPrint, "Save And Print", "ذخیره و چاپ"},
        {F::shClose, "Close", "بستن"},
        {F::shCancel, "Cancel", "انصراف"},
        {F::shPrint, "Print", "چاپ"},
        {F::shRefresh, "Refresh", "به روز رسانی"},
        {F::shFinalize, "Finalize", "قطعی کردن"},
        {F::shSearch, "Search", "جستجو"},
        {F::shFormSettings, "Form Settings", "تنظیمات فرم"},
        {F::shSidePanel, "Side Panel", "پنل جانبی"},
        {F::shViewMode, "View", "نمایش"},
        {F::shFullscreen, "Full Screen", "تمام صفحه"},
        {F::shToolbarSettings, "Toolbar Settings", "تنظیمات نوار فرمان"},
    }};
    return rows;
}

namespace {
QString pickRow(const ToolbarActionRow &row)
{
    return core::pick(QString::fromUtf8(row.persian), QString::fromUtf8(row.english));
}

// The round badge in front of each shortcut row.
QLabel *badge(F field, QWidget *parent)
{
    auto *label = new QLabel(parent);
    const int size = 39;
    const qreal dpr = parent->devicePixelRatioF();
    // The pixmap is allocated in device pixels and then told its ratio, so the drawing below stays
    // in logical units. At a ratio of 2 it has 78 by 78 pixels but is still painted as 39 by 39.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(core::fluentBack4());
    p.drawEllipse(QRectF(0, 0, size, size));
    // Actions without a case below, such as shSearch and shViewMode, keep this icon.
    GridIcon icon = GridIcon::Link;
    switch (field) {
    case F::shEdit:
    case F::shNewObject:
        icon = GridIcon::Edit;
        break;
    case F::shDelete:
        icon = GridIcon::Delete;
        break;
    case F::shSave:
    case F::shSaveAndPrint:
        icon = GridIcon::Save;
        break;
    case F::shClose:
    case F::shCancel:
        icon = GridIcon::Close;
        break;
    case F::shRefresh:
        icon = GridIcon::Refresh;
        break;
    case F::shFinalize:
        icon = GridIcon::CheckMark;
        break;
    case F::shPrint:
        icon = GridIcon::Download;
        break;
    case F::shToolbarSettings:
    case F::shFormSettings:
        icon = GridIcon::Settings;
        break;
    default:
        break;
    }
    const QPixmap glyph = gridIcon(icon, core::primaryColor(), 19).pixmap(19, 19);
    // The transform maps x to 39 - x, so the glyph, which spans 10 to 29, lands on 10 to 29 again
    // and is mirrored in place.
    if (field == F::shSidePanel && core::isPersian())
        p.setTransform(QTransform(-1, 0, 0, 1, size, 0)); // the panel opens from the other side
    p.drawPixmap(10, 10, glyph);
    p.end();
    label->setPixmap(pm);
    label->setFixedSize(size, size);
    return label;
}
} // namespace

// The widgets are filled from the record first and the slider signals are connected last, so
// setting the start values does not write back to the record or call onChanged.
ToolbarSettingsDialog::ToolbarSettingsDialog(ToolbarSettings &record, std::function<void(ToolbarSettings &)> onChanged,
                                             std::function<void(bool)> onClose, int screenHeight, QWidget *parent)
    : QWidget(parent), record_(record), onChanged_(std::move(onChanged)), onClose_(std::move(onClose)),
      iconSize_(record.size), labelSize_(record.lableSize)
{
    using core::pick;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto *title = new QHBoxLayout;
    title->setSpacing(16);
    auto *closeIcon = new QToolButton(this);
    closeIcon->setIcon(gridIcon(GridIcon::Close, core::primaryColor(), 23));
    closeIcon->setAutoRaise(true);
    closeIcon->setToolTip(pick(QStringLiteral("انصراف"), QStringLiteral("Cancel")));
    auto *saveIcon = new QToolButton(this);
    saveIcon->setIcon(gridIcon(GridIcon::Save, core::primaryColor(), 23));
    saveIcon->setAutoRaise(true);
    saveIcon->setToolTip(pick(QStringLiteral("ذخیره"), QStringLiteral("Save")));
    title->addWidget(closeIcon);
    title->addWidget(saveIcon);
    title->addStretch(1);
    column->addLayout(title);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The form gets four fifths of the screen height, 864 for a screen of 1080, and scrolls beyond
    // that. The two title icons sit outside the scroll area, so they stay in reach.
    scroll->setFixedHeight(int(screenHeight * 0.8));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(9, 23, 9, 0);
    rows->setSpacing(0);

    errorLine_ = new QLabel(body);
    errorLine_->setTextFormat(Qt::PlainText);
    errorLine_->setFont(core::TextStyle{core::failColor(), 14, 700}.font());
    errorLine_->setStyleSheet(QStringLiteral("color: %1;").arg(core::failColor().name(QColor::HexArgb)));
    errorLine_->hide();
    rows->addWidget(errorLine_);

    const QFont labelFont = core::primaryTextStyle().font();
    const QString labelColour = QStringLiteral("color: %1;").arg(core::primaryColor().name(QColor::HexArgb));
    auto makeLabel = [&](QWidget *parent) {
        auto *l = new QLabel(parent);
        l->setFont(labelFont);
        l->setStyleSheet(labelColour);
        return l;
    };
    // QSlider holds whole numbers only, so the sizes are kept in tenths: 23.5 becomes 235, and the
    // connections below divide by 10.0 again. A range of 190 to 390 therefore means 19.0 to 39.0.
    auto makeSlider = [&](int min, int max, double value) {
        auto *s = new QSlider(Qt::Horizontal, body);
        s->setRange(min, max);
        s->setValue(qRound(value * 10));
        return s;
    };
    iconSizeLabel_ = makeLabel(body);
    iconSlider_ = makeSlider(190, 390, iconSize_);
    rows->addWidget(iconSizeLabel_);
    rows->addWidget(iconSlider_);
    rows->addSpacing(23);
    // The switch shows the opposite of isCompact; setShowLabel() inverts it again on the way back.
    showLabel_ = new LabelledSwitch(!record_.isCompact, pick(QStringLiteral("نمایش برچسب"), QStringLiteral("Show Label")),
                                    [this](bool on) { setShowLabel(on); }, body);
    rows->addWidget(showLabel_);
    labelSizeLabel_ = makeLabel(body);
    labelSlider_ = makeSlider(60, 190, labelSize_);
    rows->addWidget(labelSizeLabel_);
    rows->addWidget(labelSlider_);
    rows->addSpacing(23);

    // The rule allows F1 to F5 alone; the help says so in both languages.
    const QStringList help = core::isPersian()
        // The key names read left to right inside the Persian lines.
        ? QStringList{QStringLiteral("میانبرها"), QStringLiteral("    کلیدهای مجاز:"),
                      QStringLiteral("    \u202AF1 - F5\u202C"),
                      QStringLiteral("    \u202A(Ctrl \\ Alt \\ Shift) + (حروف انگلیسی \\ F1 - F12)\u202C")}
        : QStringList{QStringLiteral("Shortcuts"), QStringLiteral("    Allowed key:"), QStringLiteral("    F1 - F5"),
                      QStringLiteral("    (Ctrl \\ Alt \\ Shift) + (English letters \\ F1 - F12)")};
    auto *helpLabel = new QLabel(help.join(QLatin1Char('\n')), body);
    helpLabel->setTextFormat(Qt::PlainText);
    helpLabel->setFont(core::hintTextStyle().font());
    helpLabel->setStyleSheet(QStringLiteral("color: %1;").arg(core::hintText().name(QColor::HexArgb)));
    rows->addWidget(helpLabel);
    rows->addSpacing(9);

    for (const ToolbarActionRow &row : toolbarActionRows()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(9);
        line->addWidget(badge(row.field, body), 0, Qt::AlignTop);
        TextBoxOptions options;
        options.label = pickRow(row);
        options.initialText = toolbarShortcut(record_, row.field);
        options.textDirection = Qt::RightToLeft;
        options.textAlign = Qt::AlignCenter;
        options.errorText = unauthorizedKeysText();
        options.required = true; // shows the error text under a refused shortcut
        const F field = row.field;
        // Only the clear button changes the text itself: an emptied box clears the shortcut.
        options.onValueChanged = [this, field](const QVariant &value) {
            // A text that is not empty is not stored here; captureKey() does that once it has
            // checked the shortcut.
            if (value.toString().isEmpty()) {
                toolbarShortcut(record_, field).clear();
                // The box enters boxes_ only after it is built, so the lookup gives null if this
                // runs during its construction.
                if (TextBox *box = boxes_.value(int(field)))
                    box->setFormValue(true);
            }
            changed();
        };
        auto *box = new TextBox(std::move(options), body);
        boxes_.insert(int(field), box);
        // The editor inside the box is what receives the keys, so the filter goes there, and
        // editorFields_ leads eventFilter() from the watched object back to its action.
        if (QWidget *editor = box->editor()) {
            editor->installEventFilter(this);
            editorFields_.insert(editor, int(field));
        }
        line->addWidget(box, 1);
        rows->addLayout(line);
        rows->addSpacing(9);
    }
    rows->addSpacing(23);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    ProgressButtonOptions saveOptions;
    saveOptions.label = pick(QStringLiteral("ذخیره"), QStringLiteral("Save"));
    saveOptions.onPressed = [this] { save(); };
    saveOptions.width = 169;
    saveButton_ = new ProgressButton(saveOptions, body);
    ProgressButtonOptions cancelOptions;
    cancelOptions.label = pick(QStringLiteral("انصراف"), QStringLiteral("Cancel"));
    cancelOptions.onPressed = [this] { cancel(); };
    cancelOptions.width = 169;
    cancelButton_ = new ProgressButton(cancelOptions, body);
    buttons->addStretch(1);
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    rows->addLayout(buttons);
    rows->addStretch(1);
    // The body was created without a parent; setWidget() makes the scroll area its owner. The
    // layout has to be in place by then for the scroll area to show it.
    scroll->setWidget(body);
    column->addWidget(scroll);

    connect(closeIcon, &QToolButton::clicked, this, &ToolbarSettingsDialog::cancel);
    connect(saveIcon, &QToolButton::clicked, this, &ToolbarSettingsDialog::save);
    connect(iconSlider_, &QSlider::valueChanged, this, [this](int v) { setIconSize(v / 10.0); });
    connect(labelSlider_, &QSlider::valueChanged, this, [this](int v) { setLabelSize(v / 10.0); });
    // The two size captions have no text until this call.
    refreshLabels();
}

void ToolbarSettingsDialog::refreshLabels()
{
    using core::pick;
    iconSizeLabel_->setText(pick(QStringLiteral("اندازه نشان"), QStringLiteral("Icon Size")) + QStringLiteral(":  ")
                            + oneDecimalText(iconSize_));
    labelSizeLabel_->setText(pick(QStringLiteral("اندازه برچسب"), QStringLiteral("Label size")) + QStringLiteral(":  ")
                             + oneDecimalText(labelSize_));
}

// An empty callback is skipped. Otherwise the owner gets the live record itself, not a copy.
void ToolbarSettingsDialog::changed()
{
    if (onChanged_)
        onChanged_(record_);
}

// The record gets the rounded size while iconSize_ keeps the value as passed. The callback runs
// before iconSize_ and the caption move on, so inside it the new size is found in the record, not
// in iconSize().
void ToolbarSettingsDialog::setIconSize(double value)
{
    record_.size = roundOneDecimal(value, 19);
    changed();
    iconSize_ = value;
    refreshLabels();
}

// Keeps to the order of setIconSize(): the record, the callback, then the dialog's own value and
// caption.
void ToolbarSettingsDialog::setLabelSize(double value)
{
    record_.lableSize = roundOneDecimal(value, 11);
    changed();
    labelSize_ = value;
    refreshLabels();
}

void ToolbarSettingsDialog::setShowLabel(bool show)
{
    record_.isCompact = !show;
    changed();
}

// An empty text hides the line and clears errorText_ but leaves the Save button's state alone;
// only a real error puts the button into its fail state.
void ToolbarSettingsDialog::setError(const QString &text)
{
    errorText_ = text;
    errorLine_->setText(text);
    errorLine_->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        saveButton_->setState(ProgressButtonState::fail, text);
}

// The texts come from the boxes and not from the record, so a refused shortcut still standing in a
// box is checked as well. On an error the dialog stays open and closed_ stays false, so the user
// can correct the text and save again.
void ToolbarSettingsDialog::save()
{
    if (closed_)
        return;
    QStringList texts;
    for (const ToolbarActionRow &row : toolbarActionRows()) {
        const TextBox *box = boxes_.value(int(row.field));
        // A missing box counts as an empty text, which keeps the list in step with the rows.
        texts << (box ? box->text() : QString());
    }
    const QString error = validateShortcuts(texts);
    if (!error.isEmpty()) {
        setError(error);
        return;
    }
    setError(QString());
    // Set before the callback, so a save or cancel started from inside onClose_ returns at once.
    closed_ = true;
    if (onClose_)
        onClose_(true);
}

// Nothing is rolled back here. The edits are already in the caller's record, and onClose_(false)
// is what tells the caller that they were not confirmed.
void ToolbarSettingsDialog::cancel()
{
    if (closed_)
        return;
    closed_ = true;
    if (onClose_)
        onClose_(false);
}

// Shows the modifiers held so far while the user is still composing a shortcut; the record is read
// but not written.
void ToolbarSettingsDialog::showPrefix(F field)
{
    TextBox *box = boxes_.value(int(field));
    if (!box)
        return;
    const QString prefix = shortcutPrefix(ctrlDown_, altDown_, shiftDown_);
    // With every modifier released the box shows its stored shortcut again, so what Save checks is
    // what the record holds.
    if (prefix.isEmpty()) {
        box->setText(toolbarShortcut(record_, field));
        box->setFormValue(true);
    } else {
        box->setText(prefix);
    }
}

// Builds the text from the tracked modifier flags and the key's label, shows it, and stores it
// only if it is allowed. A refused text stays visible and marks the box as invalid, while the
// record keeps its last accepted shortcut. changed() is called in both cases.
void ToolbarSettingsDialog::captureKey(F field, int key, Qt::KeyboardModifiers modifiers)
{
    TextBox *box = boxes_.value(int(field));
    // Tells the later release of the modifiers to leave the captured text alone.
    keySinceModifier_ = true;
    const QString text = shortcutText(ctrlDown_, altDown_, shiftDown_, shortcutKeyLabel(key, modifiers));
    box->setText(text);
    if (isAllowedShortcut(text)) {
        box->setFormValue(true);
        toolbarShortcut(record_, field) = text;
    } else {
        box->setFormValue(false);
    }
    changed();
}

// Returning true swallows the event, false passes it on to the editor. Pressing Ctrl sets
// ctrlDown_ and shows the prefix, S then captures the combination, and releasing Ctrl leaves the
// text because keySinceModifier_ is true. If Ctrl is pressed and released alone, the flag is still
// false, the prefix becomes empty and showPrefix() brings the stored shortcut back.
bool ToolbarSettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = editorFields_.constFind(watched);
    if (it == editorFields_.constEnd())
        return QWidget::eventFilter(watched, event);
    const F field = F(*it);
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const int k = key->key();
    // Tab and Backtab pass through so that the focus can move between the boxes; they cannot be
    // captured.
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab)
        return false;
    const bool modifier = isShortcutModifierKey(k);
    if (type == QEvent::ShortcutOverride) {
        // Every other key comes to the box as a key press, not to an application shortcut.
        if (!modifier)
            event->accept();
        return false;
    }
    if (type == QEvent::KeyPress) {
        // A held key is captured once. Its repeats are swallowed, so they neither capture again
        // nor type into the box.
        if (key->isAutoRepeat() && !modifier)
            return true;
        if (modifier) {
            if (k == Qt::Key_Control)
                ctrlDown_ = true;
            else if (k == Qt::Key_Shift)
                shiftDown_ = true;
            else
                altDown_ = true;
            keySinceModifier_ = false;
            showPrefix(field);
            return false;
        }
        // Escape cancels the dialog whatever modifiers are held, so it cannot be assigned to an
        // action.
        if (k == Qt::Key_Escape) {
            cancel();
            return true;
        }
        captureKey(field, k, key->modifiers());
        return true;
    }
    // Key release.
    if (modifier) {
        if (k == Qt::Key_Control)
            ctrlDown_ = false;
        else if (k == Qt::Key_Shift)
            shiftDown_ = false;
        else
            altDown_ = false;
        // With a second modifier still down, this shortens the prefix to the one that remains.
        if (!keySinceModifier_)
            showPrefix(field);
    }
    return false;
}

} // namespace brelo::widgets
