#pragma once
// The action button that shows the progress and outcome of the work it started. Success, alarm
// and fail fall back to idle by themselves after 3 s.
#include "core/theme.h"
#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <array>
#include <functional>
#include <optional>

class QLabel;

namespace brelo::widgets {

enum class ProgressButtonState { inactive, idle, loading, success, alarm, fail };
QString progressButtonStateText(ProgressButtonState state); // "ProgressButtonState.<member>"

// What a state shows: one text, or a heading over a detail line (alarm and fail with a text).
struct ProgressCaption {
    bool useOwnLabel = false; // the button's child or label
    QString heading;
    QString detail;
    std::optional<core::TextStyle> style;
    int detailSize = 13;
    bool operator==(const ProgressCaption &o) const
    {
        return useOwnLabel == o.useOwnLabel && heading == o.heading && detail == o.detail
            && detailSize == o.detailSize;
    }
};

// The button's rules without a display. The delay runner is injected so tests need not wait 3 s.
class ProgressButtonModel {
public:
    using Scheduler = std::function<void(int ms, std::function<void()> work)>;
    explicit ProgressButtonModel(Scheduler scheduler, double width = 169);

    void setState(ProgressButtonState state, const std::optional<QString> &text = std::nullopt,
                  const std::optional<core::TextStyle> &style = std::nullopt);
    ProgressButtonState state() const { return state_; }
    // The previous state's colour index the transition starts from.
    ProgressButtonState transitionFrom() const { return from_; }
    bool isFinal() const { return isFinal_; }
    bool acceptsTaps() const { return state_ != ProgressButtonState::loading && state_ != ProgressButtonState::inactive; }
    double width() const { return state_ == ProgressButtonState::loading ? width_ * 0.9 : width_; }
    const ProgressCaption &caption(ProgressButtonState state) const { return captions_[size_t(state)]; }
    const ProgressCaption &currentCaption() const { return caption(state_); }
    std::function<void()> onChanged;

private:
    Scheduler scheduler_;
    double width_;
    ProgressButtonState state_ = ProgressButtonState::idle;
    ProgressButtonState from_ = ProgressButtonState::idle;
    bool isFinal_ = false;
    std::array<ProgressCaption, 6> captions_;
};

struct ProgressButtonOptions {
    QString label;
    QWidget *child = nullptr; // replaces the label in inactive and idle
    std::function<void()> onPressed;
    double width = 169;
    double height = 46;
    std::optional<QColor> idleColor;
    int finalDelayMs = 3000;
};

class ProgressButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProgressButton(ProgressButtonOptions options, QWidget *parent = nullptr);
    void setState(ProgressButtonState state, const std::optional<QString> &text = std::nullopt,
                  const std::optional<core::TextStyle> &style = std::nullopt);
    ProgressButtonState state() const { return model_.state(); }
    // The button's own label (the language changed); a state's caption keeps its text.
    void setLabel(const QString &label);
    const ProgressButtonModel &model() const { return model_; }
    QColor currentColour() const;
    QColor stateColour(ProgressButtonState state) const { return colours_[size_t(state)]; }
    QString shownText() const; // the caption's heading and detail, for tests
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void startColourTransition();
    void rebuildCaption();
    ProgressButtonOptions options_;
    ProgressButtonModel model_;
    std::array<QColor, 6> colours_;
    QVariantAnimation colourAnim_;
    QVariantAnimation widthAnim_;
    QVariantAnimation spin_;
    double shownWidth_;
    QLabel *heading_ = nullptr;
    QLabel *detail_ = nullptr;
    QWidget *captionBox_ = nullptr;
};

// The free form the screens call with the handle they keep; a button already gone is skipped.
void setProgressButtonState(const QPointer<ProgressButton> &button, ProgressButtonState state,
                            const std::optional<QString> &text = std::nullopt,
                            const std::optional<core::TextStyle> &style = std::nullopt);

// The label style (size 13) and the detail style (size 9) of the button.
core::TextStyle progressLabelStyle();
core::TextStyle progressDetailStyle();

} // namespace brelo::widgets
