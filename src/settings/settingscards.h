#pragma once
// The cards of the kiosk settings page that show a section's state: a titled card, the group
// check-list and the print settings. Each view is made anew from its section whenever the section
// says it changed (a load, a hall or a station added or removed), and reports edits back to it.
#include "core/printdesign.h"
#include "settings/groupchecklist.h"
#include "settings/printsettings.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace brelo::widgets {
class CheckBoxField;
class ComboBoxField;
class ProgressButton;
class ProgressRing;
class TextBox;
} // namespace brelo::widgets

namespace brelo::settings {

// A rounded card headed by its title; the content goes into body().
class SettingsCard : public QFrame {
    Q_OBJECT
public:
    explicit SettingsCard(const QString &title, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return body_; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *title_;
    QVBoxLayout *body_;
};

// One check box per group, in a box that wraps its rows at `wrapWidth`.
class GroupChecklistView : public QWidget {
    Q_OBJECT
public:
    GroupChecklistView(GroupChecklist &list, int wrapWidth, QWidget *parent = nullptr);
    bool showsLoading() const { return ring_ != nullptr; }
    std::vector<widgets::CheckBoxField *> boxes() const { return boxes_; }

private:
    void rebuild();
    GroupChecklist &list_;
    int wrapWidth_;
    QVBoxLayout *column_;
    QPointer<QWidget> content_;
    widgets::ProgressRing *ring_ = nullptr;
    std::vector<widgets::CheckBoxField *> boxes_;
};

// The print settings: test code, halls, stations, designs, the receipt printer and the Preview.
class PrintSettingsView : public QWidget {
    Q_OBJECT
public:
    // `preview` runs the design test print of the chosen receipt design.
    PrintSettingsView(PrintSettingsSection &section, int wrapWidth, std::function<void()> preview,
                      QWidget *parent = nullptr);

    bool showsLoading() const { return loading_ != nullptr; }
    // The controls on screen now (tests and screenshots).
    widgets::TextBox *testCodeBox() const { return testCode_; }
    widgets::ProgressButton *newHallButton() const { return newHall_; }
    std::vector<widgets::TextBox *> hallBoxes() const { return hallBoxes_; }
    widgets::ProgressButton *newStationButton() const { return newStation_; }
    struct StationControls {
        core::ObjectId id;
        std::vector<widgets::CheckBoxField *> groups;
        widgets::ComboBoxField *printer = nullptr;
        widgets::ProgressButton *remove = nullptr;
    };
    const std::vector<StationControls> &stations() const { return stations_; }
    widgets::ComboBoxField *secondaryDesignChoice() const { return secondary_; }
    widgets::ComboBoxField *receiptDesignChoice() const { return receipt_; }
    widgets::ComboBoxField *receiptPrinterChoice() const { return printer_; }
    widgets::ProgressButton *previewButton() const { return preview_; }

private:
    void rebuild();
    QWidget *stationBlock(const core::GroupPrintStation &station, QWidget *parent);

    PrintSettingsSection &section_;
    int wrapWidth_;
    std::function<void()> onPreview_;
    QVBoxLayout *column_;
    QPointer<QWidget> content_;
    QWidget *loading_ = nullptr;
    widgets::TextBox *testCode_ = nullptr;
    widgets::ProgressButton *newHall_ = nullptr;
    std::vector<widgets::TextBox *> hallBoxes_;
    widgets::ProgressButton *newStation_ = nullptr;
    std::vector<StationControls> stations_;
    widgets::ComboBoxField *secondary_ = nullptr;
    widgets::ComboBoxField *receipt_ = nullptr;
    widgets::ComboBoxField *printer_ = nullptr;
    widgets::ProgressButton *preview_ = nullptr;
};

} // namespace brelo::settings
