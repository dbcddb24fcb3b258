/*
 * Builds the card frame and the two views that mirror a section's state in widgets. Data goes one
 * way: a view reads its section in rebuild(), makes the controls from what it finds, and runs
 * rebuild() again at the section's changed signal. Edits go back through the controls' handlers,
 * which call the section's setters with ids, names or an index and keep no state of their own. The
 * helpers at the top turn groups, designs and printer names into boxes and combo items. Control
 * pointers kept by a view hold good only until its next rebuild().
 */
#include "settings/settingscards.h"

#include "core/language.h"
#include "core/theme.h"
#include "widgets/choicefields.h"
#include "widgets/flowlayout.h"
#include "widgets/progressbutton.h"
#include "widgets/progressring.h"
#include "widgets/textbox.h"
#include "widgets/widgetstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brelo::settings {

using core::pick;

namespace {

// Pixel widths: the first for the test code and the combo boxes, the second for the longer hall
// names.
constexpr int fieldWidth = 300;
constexpr int hallWidth = 600;

// The button belongs to `parent`; the caller still has to put it into a layout.
widgets::ProgressButton *actionButton(const QString &label, std::function<void()> onPressed, QWidget *parent)
{
    widgets::ProgressButtonOptions options;
    options.label = label;
    options.onPressed = std::move(onPressed);
    options.width = 200;
    return new widgets::ProgressButton(options, parent);
}

// A box that lays its children out in rows, wrapping at `width`.
// A box whose rows wrap: it asks for the height of its rows at the width it was given, since the
// scrolled column lays it out by its minimum height and would cut the rows after the first.
class WrapBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Setting the minimum height can bring another resize event. That ends by itself, as the same
    // width gives the same height and the comparison then skips the call. The minimum also shrinks
    // again when the box gets wider and needs fewer rows. A layout with no height for a width
    // answers -1, which the test for a positive height leaves out.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (QLayout *rows = layout()) {
            const int height = rows->heightForWidth(width());
            if (height > 0 && height != minimumHeight())
                setMinimumHeight(height);
        }
    }
};

// Hands the layout back through `flow`, because the caller adds its check boxes there and adds the
// returned box to its own column. The width is an upper limit, so on a narrower page the rows wrap
// earlier.
QWidget *wrappingBox(int width, QWidget *parent, widgets::FlowLayout *&flow)
{
    auto *box = new WrapBox(parent);
    flow = new widgets::FlowLayout(box, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    box->setMaximumWidth(width);
    return box;
}

// The field reports an optional state; a missing one reaches `onTick` as not ticked.
widgets::CheckBoxField *groupBox(const kiosk::KioskGroup &group, bool ticked, std::function<void(bool)> onTick,
                                 QWidget *parent)
{
    auto *box = new widgets::CheckBoxField(ticked, false, group.groupName,
                                           [onTick = std::move(onTick)](std::optional<bool> v) { onTick(v.value_or(false)); },
                                           std::nullopt, parent);
    widgets::keepOwnDigits(box); // a group's name is the server's text
    // One line per name: a wrapping caption asks for two lines at its own width, and the ticks of a
    // row would then stand at two heights.
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setWordWrap(false);
    return box;
}

// Each item pairs the id in hex, which the choice reports back, with the name on show, so two
// designs of one name stay distinct. A design without an id is left out, since the section finds a
// chosen design by its id.
std::vector<widgets::ComboItem> designItems(const std::vector<const core::PrintDesign *> &designs)
{
    std::vector<widgets::ComboItem> items;
    for (const core::PrintDesign *design : designs)
        if (design->id)
            items.push_back({design->id->toHex(), design->name});
    return items;
}

// Must give the same hex text as designItems(), since this value picks the item shown as chosen.
// No design, or one without an id, means no choice.
std::optional<QVariant> designValue(const std::optional<core::PrintDesign> &design)
{
    if (!design || !design->id)
        return std::nullopt;
    return QVariant(design->id->toHex());
}

// The name is both value and caption, so a stored printer name can be matched with the list
// directly.
std::vector<widgets::ComboItem> printerItems(const QStringList &printers)
{
    std::vector<widgets::ComboItem> items;
    for (const QString &name : printers)
        items.push_back({name, name});
    return items;
}

// An invalid value from the field is dropped here, so `onChosen` hears of real choices only and an
// emptied field leaves the section's last choice as it was.
widgets::ComboBoxField *choice(std::vector<widgets::ComboItem> items, std::optional<QVariant> value,
                               std::function<void(const QString &)> onChosen, const QString &header, QWidget *parent)
{
    auto *field = new widgets::ComboBoxField(
        std::move(items), std::move(value),
        [onChosen = std::move(onChosen)](const QVariant &v) {
            if (v.isValid())
                onChosen(v.toString());
        },
        header, true, false, parent);
    field->setFixedWidth(fieldWidth);
    // Design and printer names are the server's and the system's texts, and "(8cm)" is a size.
    widgets::keepOwnDigits(field);
    return field;
}

} // namespace

// `body_` is nested in the card's own column, below the title, so what callers add to it keeps the
// card's margins.
SettingsCard::SettingsCard(const QString &title, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("settingsCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 18);
    column->setSpacing(12);
    title_ = widgets::plainLabel(title, core::boldPrimaryTextStyle(), this, false);
    title_->setObjectName(QStringLiteral("cardTitle"));
    column->addWidget(title_);
    body_ = new QVBoxLayout;
    body_->setSpacing(12);
    column->addLayout(body_);
}

QString SettingsCard::title() const { return title_->text(); }

// The base class is not called, so the filled rounded rectangle is all the card itself paints; its
// children draw on top. The colour is asked for at each paint, so a repaint is enough to pick up a
// new one.
void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(core::cardBackgroundColor());
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

// `column_` has to exist before the first rebuild(), which adds to it. `list` is kept by
// reference: rebuild() runs only from here and from the list's own signal, when the list is alive.
GroupChecklistView::GroupChecklistView(GroupChecklist &list, int wrapWidth, QWidget *parent)
    : QWidget(parent), list_(list), wrapWidth_(wrapWidth)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    connect(&list_, &GroupChecklist::changed, this, &GroupChecklistView::rebuild);
    rebuild();
}

void GroupChecklistView::rebuild()
{
    // The old content is hidden at once so that it takes no room beside the new one, and deleted
    // only when control is back in the event loop, since a signal that leads here may come from
    // one of its own boxes.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // Cleared before anything is built, or showsLoading() and boxes() would hand out widgets that
    // are about to be deleted.
    ring_ = nullptr;
    boxes_.clear();
    // Only a list that is not there yet shows the ring; a loaded list without groups gives an
    // empty box.
    if (!list_.groups()) {
        auto *holder = new QWidget(this);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        ring_ = new widgets::ProgressRing(holder);
        row->addWidget(ring_, 0, Qt::AlignLeading);
        content_ = holder;
    } else {
        widgets::FlowLayout *flow = nullptr;
        QWidget *box = wrappingBox(wrapWidth_, this, flow);
        for (const kiosk::KioskGroup &group : *list_.groups()) {
            const std::optional<core::ObjectId> id = group.id;
            QPointer<GroupChecklist> list(&list_);
            // A tick means the group is excluded. A group without an id is shown unticked, and
            // ticking it changes nothing.
            auto *check = groupBox(group, id && list_.isExcluded(*id), [list, id](bool ticked) {
                if (list && id)
                    list->setExcluded(*id, ticked);
            }, box);
            flow->addWidget(check);
            boxes_.push_back(check);
        }
        content_ = box;
    }
    column_->addWidget(content_);
}

PrintSettingsView::PrintSettingsView(PrintSettingsSection &section, int wrapWidth, std::function<void()> preview,
                                     QWidget *parent)
    : QWidget(parent), section_(section), wrapWidth_(wrapWidth), onPreview_(std::move(preview))
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    connect(&section_, &PrintSettingsSection::changed, this, &PrintSettingsView::rebuild);
    rebuild();
}

void PrintSettingsView::rebuild()
{
    // Adding a hall or station and deleting a station start from a button inside this content,
    // whose handler is still running when changed arrives here. Deleting the content directly
    // would destroy that button under its own handler; deleteLater() waits until it has returned.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    loading_ = nullptr;
    testCode_ = nullptr;
    newHall_ = newStation_ = preview_ = nullptr;
    secondary_ = receipt_ = printer_ = nullptr;
    hallBoxes_.clear();
    stations_.clear();

    auto *content = new QWidget(this);
    content_ = content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column_->addWidget(content);
    // Nothing below may run before this test passes, since the display settings are dereferenced
    // there. While loading, the control pointers therefore stay null and the lists empty.
    if (!section_.loaded()) {
        loading_ = new QWidget(content);
        auto *row = new QHBoxLayout(loading_);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new widgets::ProgressRing(loading_));
        // The one text of the section that stays English, read left to right in both languages.
        auto *text = widgets::plainLabel(QStringLiteral("Initializing Global Settings..."), core::hintTextStyle(), loading_, false);
        text->setLayoutDirection(Qt::LeftToRight);
        row->setDirection(QBoxLayout::LeftToRight);
        row->addWidget(text);
        row->addStretch(1);
        column->addWidget(loading_);
        return;
    }
    core::LocalSettings &settings = section_.settings();
    // The handlers hold a guarded pointer, so an edit that arrives after the section is gone is
    // dropped.
    QPointer<PrintSettingsSection> section(&section_);

    testCode_ = widgets::makeLabelledTextBox(
        pick(QStringLiteral("کد کالای تست چاپ"), QStringLiteral("Product Code for Test Print")),
        settings.goodCodeForTestPrint.value_or(QString()),
        [section](const QString &text) {
            if (section)
                section->setTestGoodCode(text);
        },
        {}, std::nullopt, false, content);
    testCode_->setFixedWidth(fieldWidth);
    column->addWidget(testCode_, 0, Qt::AlignLeading);

    newHall_ = actionButton(pick(QStringLiteral("تعریف سالن"), QStringLiteral("New Dining Hall")), [section] {
        if (section)
            section->addHall();
    }, content);
    column->addWidget(newHall_, 0, Qt::AlignLeading);
    // Needs a hall list as well as the display settings: the section must have filled `kioskHalls`
    // by the time it counts as loaded.
    const auto &halls = *section_.displaySettings()->kioskHalls;
    // Each box reports its position: the third one calls setHallName(2, text). The positions stay
    // right only while every change to the order or number of halls is followed by changed. A mere
    // renaming should not emit it, as the box being typed in would be replaced.
    for (int i = 0; i < int(halls.size()); ++i) {
        auto *box = widgets::makeLabelledTextBox(
            pick(QStringLiteral("نام سالن"), QStringLiteral("Dining Hall Name")), halls[size_t(i)].displayName,
            [section, i](const QString &text) {
                if (section)
                    section->setHallName(i, text);
            },
            {}, std::nullopt, false, content);
        box->setFixedWidth(hallWidth);
        widgets::keepOwnDigits(box); // names the server keeps
        column->addWidget(box, 0, Qt::AlignLeading);
        hallBoxes_.push_back(box);
    }

    newStation_ = actionButton(pick(QStringLiteral("جایگاه چاپ گروه"), QStringLiteral("Group Printing Station")), [section] {
        if (section)
            section->addStation();
    }, content);
    column->addWidget(newStation_, 0, Qt::AlignLeading);
    // No stored stations simply means no blocks; the blocks otherwise follow the stored order.
    if (settings.kioskGroupPrints)
        for (const core::GroupPrintStation &station : *settings.kioskGroupPrints)
            column->addWidget(stationBlock(station, content));

    // The design pointers are used only during this call: the items take copies of id and name, so
    // a later load may replace the designs.
    secondary_ = choice(designItems(section_.designsOfKind(core::PagePrintType::receiptExternal)),
                        designValue(section_.secondaryDesign()),
                        [section](const QString &id) {
                            if (section)
                                section->chooseSecondaryDesign(id);
                        },
                        pick(QStringLiteral("طرح چاپ جانبی"), QStringLiteral("Secondary Print Design")), content);
    column->addWidget(secondary_, 0, Qt::AlignLeading);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    receipt_ = choice(designItems(section_.designsOfKind(core::PagePrintType::receiptWithoutCustomer)),
                      designValue(section_.receiptDesign()),
                      [section](const QString &id) {
                          if (section)
                              section->chooseReceiptDesign(id);
                      },
                      pick(QStringLiteral("طرح فیش بدون مشتری"), QStringLiteral("Receipt design without customer")), content);
    // Stays empty when no receipt printer is stored, and the field then starts without a choice.
    std::optional<QVariant> printerName;
    if (settings.receiptPrinterName)
        printerName = *settings.receiptPrinterName;
    printer_ = choice(printerItems(section_.printers()), printerName,
                      [section](const QString &name) {
                          if (section)
                              section->setReceiptPrinter(name);
                      },
                      pick(QStringLiteral("چاپگر فیش (8cm)"), QStringLiteral("Receipt Printer (8cm)")), content);
    // Capturing the view itself is fine here, as the button is its descendant and goes with it.
    // Without a preview function a press does nothing.
    preview_ = actionButton(pick(QStringLiteral("پیش نمایش"), QStringLiteral("Preview")), [this] {
        if (onPreview_)
            onPreview_();
    }, content);
    // Aligned at the bottom so that the button, which has no header, stands level with the fields
    // that have one.
    row->addWidget(receipt_, 0, Qt::AlignBottom);
    row->addWidget(printer_, 0, Qt::AlignBottom);
    row->addWidget(preview_, 0, Qt::AlignBottom);
    row->addStretch(1);
    column->addLayout(row);
}

// Builds the block of one station and appends its controls to `stations_`, so it may be called
// only after rebuild() has cleared that list, once per station.
QWidget *PrintSettingsView::stationBlock(const core::GroupPrintStation &station, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);
    StationControls controls;
    controls.id = station.id;
    QPointer<PrintSettingsSection> section(&section_);
    // The id is copied for the handlers because `station` refers to an element of the settings'
    // list, which may move or vanish when stations are added or removed.
    const core::ObjectId stationId = station.id;

    widgets::FlowLayout *flow = nullptr;
    QWidget *box = wrappingBox(wrapWidth_, block, flow);
    // The groups are not part of the loaded() test, so they may still be missing; the block then
    // has its printer and Delete button but no check boxes.
    if (section_.groups())
        for (const kiosk::KioskGroup &group : *section_.groups()) {
            const std::optional<core::ObjectId> id = group.id;
            // The station stores group ids as hex text, hence the conversion before the lookup. A
            // group without an id is never ticked.
            const bool ticked = id && station.groupIDs.contains(id->toHex());
            auto *check = groupBox(group, ticked, [section, stationId, id](bool on) {
                if (section && id)
                    section->setStationGroup(stationId, *id, on);
            }, box);
            flow->addWidget(check);
            controls.groups.push_back(check);
        }
    column->addWidget(box);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // An empty printer name stands for no choice, and is passed as none so the field does not look
    // for an item with an empty name.
    controls.printer = choice(printerItems(section_.printers()),
                              station.printerName.isEmpty() ? std::nullopt : std::optional<QVariant>(station.printerName),
                              [section, stationId](const QString &name) {
                                  if (section)
                                      section->setStationPrinter(stationId, name);
                              },
                              pick(QStringLiteral("چاپگر جانبی (8cm)"), QStringLiteral("External Printer (8cm)")), block);
    controls.remove = actionButton(pick(QStringLiteral("حذف"), QStringLiteral("Delete")), [section, stationId] {
        if (section)
            section->removeStation(stationId);
    }, block);
    row->addWidget(controls.printer, 0, Qt::AlignBottom);
    row->addWidget(controls.remove, 0, Qt::AlignBottom);
    row->addStretch(1);
    column->addLayout(row);

    auto *line = new QFrame(block);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // The colour is written into the style as text, so a different hint colour shows only after
    // the next rebuild().
    line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(core::hintText().name()));
    column->addWidget(line);
    // Stored as a copy, so this has to come after the last control is set.
    stations_.push_back(controls);
    return block;
}

} // namespace brelo::settings
