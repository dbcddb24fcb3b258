/*
 * Runs a button through idle, loading and result states, with a caption, colour and width that
 * follow. The model holds the state and one caption per state, and schedules the return to idle
 * after a result; it draws nothing and reports through onChanged. The button answers that call by
 * starting the colour fade and then rebuilding the caption, which also controls the spinner and
 * the width animation. Background and spinner are painted directly, while the texts are child
 * labels in a box that fades in with the colour.
 */
#include "widgets/progressbutton.h"
#include "core/language.h"
#include "widgets/widgetstyle.h"
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace brelo::widgets {

using core::pick;

// The names are indexed by the state's numeric value, so they must keep the order of the enum, as
// must colours_ in the button's constructor.
QString progressButtonStateText(ProgressButtonState state)
{
    static const char *names[] = {"inactive", "idle", "loading", "success", "alarm", "fail"};
    return QStringLiteral("ProgressButtonState.") + QLatin1String(names[size_t(state)]);
}

core::TextStyle progressLabelStyle()
{
    return {core::buttonTextColor(), 13, 200};
}

core::TextStyle progressDetailStyle()
{
    return {core::buttonTextColor(), 9, 200};
}

// The scheduler may be empty; a result state then stays until the next setState. Both resting
// states start out with the button's own label.
ProgressButtonModel::ProgressButtonModel(Scheduler scheduler, double width)
    : scheduler_(std::move(scheduler)), width_(width)
{
    captions_[size_t(ProgressButtonState::idle)].useOwnLabel = true;
    captions_[size_t(ProgressButtonState::inactive)].useOwnLabel = true;
}

// Replaces the whole caption of the given state, so a text or style from an earlier call does not
// linger. For alarm and fail the text becomes the detail under a fixed heading: fail with "No
// paper" shows "Failed" and below it "No paper" in English.
void ProgressButtonModel::setState(ProgressButtonState state, const std::optional<QString> &text,
                                   const std::optional<core::TextStyle> &style)
{
    ProgressCaption c;
    c.style = style;
    switch (state) {
    case ProgressButtonState::inactive:
    case ProgressButtonState::idle:
        // An empty text is not the same as no text: it replaces the label with an empty heading.
        c.useOwnLabel = !text;
        c.heading = text.value_or(QString());
        break;
    case ProgressButtonState::loading:
        c.heading = text.value_or(pick(QStringLiteral("در حال انجام..."), QStringLiteral("In Progress...")));
        break;
    case ProgressButtonState::success:
        c.heading = text.value_or(pick(QStringLiteral("انجام شد"), QStringLiteral("Success")));
        break;
    case ProgressButtonState::alarm:
        c.heading = pick(QStringLiteral("هشدار"), QStringLiteral("Alarm"));
        c.detail = text.value_or(QString());
        c.detailSize = 13;
        break;
    case ProgressButtonState::fail:
        c.heading = pick(QStringLiteral("خطا"), QStringLiteral("Failed"));
        c.detail = text.value_or(QString());
        c.detailSize = 9;
        break;
    }
    // Captions are kept per state, so the fall-back to idle shows whatever was last set for idle.
    captions_[size_t(state)] = c;
    // Must be read before state_ is overwritten, since the colour fade starts from the state being
    // left.
    from_ = state_;
    state_ = state;
    isFinal_ = state == ProgressButtonState::success || state == ProgressButtonState::alarm
        || state == ProgressButtonState::fail;
    if (isFinal_ && scheduler_) {
        // Not cancelled by later calls: each timer checks isFinal when it fires, and isFinal stays
        // true after the fall-back, so an earlier final state's timer also acts.
        scheduler_(3000, [this, set = state] {
            // Any non-final state set in the meantime, such as loading, clears the flag and makes
            // this timer do nothing.
            if (!isFinal_)
                return;
            // The fade back begins at the colour of the state that started this timer.
            from_ = set;
            state_ = ProgressButtonState::idle;
            if (onChanged)
                onChanged();
        });
    }
    if (onChanged)
        onChanged();
}

// The initialisers read the options_ member because the parameter has been moved from, so options_
// has to be declared before model_ and shownWidth_. The 3000 compared here is the delay the model
// asks for, replaced by finalDelayMs; change one and the other must follow.
ProgressButton::ProgressButton(ProgressButtonOptions options, QWidget *parent)
    : QAbstractButton(parent), options_(std::move(options)),
      model_([this](int ms, std::function<void()> work) {
          // The button as context: a timer still pending when it is gone never fires.
          QTimer::singleShot(ms == 3000 ? options_.finalDelayMs : ms, this, std::move(work));
      }, options_.width),
      shownWidth_(options_.width)
{
    colours_ = {core::inactiveColor(), options_.idleColor.value_or(core::buttonIdleColor()),
                core::buttonLoadingColor(), core::successColor(), core::alarmColor(), core::failColor()};
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(qRound(options_.width), qRound(options_.height));
    // paintEvent does not draw the button's own text; what the user sees comes from the labels in
    // the caption box.
    setText(options_.label);

    colourAnim_.setDuration(250);
    QEasingCurve easeIn(QEasingCurve::BezierSpline);
    easeIn.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    colourAnim_.setEasingCurve(easeIn);
    connect(&colourAnim_, &QVariantAnimation::valueChanged, this, [this] {
        // The caption fades in with the elapsed time, not with the eased colour: after 125 of the
        // 250 ms it is at 0.5.
        if (auto *fx = qobject_cast<QGraphicsOpacityEffect *>(captionBox_->graphicsEffect()))
            fx->setOpacity(colourAnim_.state() == QAbstractAnimation::Running ? colourAnim_.currentTime() / 250.0 : 1.0);
        update();
    });
    // Settles the caption at full opacity and repaints once more, now that currentColour() takes
    // the resting colour from the table.
    connect(&colourAnim_, &QVariantAnimation::finished, this, [this] {
        if (auto *fx = qobject_cast<QGraphicsOpacityEffect *>(captionBox_->graphicsEffect()))
            fx->setOpacity(1.0);
        update();
    });
    widthAnim_.setDuration(333);
    connect(&widthAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        shownWidth_ = v.toDouble();
        // Each step resizes the button, and resizeEvent then stretches the caption box along with
        // it.
        setFixedWidth(qRound(shownWidth_));
    });
    spin_.setStartValue(0.0);
    spin_.setEndValue(360.0);
    spin_.setDuration(900);
    // Loops without end; rebuildCaption stops it when the state is no longer loading.
    spin_.setLoopCount(-1);
    connect(&spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });

    captionBox_ = new QWidget(this);
    // Mouse events pass through the box and the optional child, so a click on the caption presses
    // the button.
    captionBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    captionBox_->setGraphicsEffect(new QGraphicsOpacityEffect(captionBox_));
    auto *row = new QHBoxLayout(captionBox_);
    row->setContentsMargins(9, 9, 9, 9);
    row->setSpacing(9);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    heading_ = plainLabel(QString(), progressLabelStyle(), captionBox_);
    heading_->setAlignment(Qt::AlignCenter);
    detail_ = plainLabel(QString(), progressDetailStyle(), captionBox_);
    detail_->setAlignment(Qt::AlignCenter);
    column->addWidget(heading_);
    column->addWidget(detail_);
    row->addLayout(column, 1);
    if (options_.child) {
        // The child now belongs to the caption box: it fades with it and is deleted with it.
        options_.child->setParent(captionBox_);
        options_.child->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(options_.child, 1);
    }

    // Connected only now, because both calls use the caption box and labels created above.
    model_.onChanged = [this] {
        startColourTransition();
        rebuildCaption();
    };
    // The button isn't disabled while busy, so clicks still arrive and are dropped here when the
    // model takes no taps.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (model_.acceptsTaps() && options_.onPressed)
            options_.onPressed();
    });
    // Called directly and not through onChanged, so the button first appears without a colour
    // fade.
    rebuildCaption();
    if (auto *fx = qobject_cast<QGraphicsOpacityEffect *>(captionBox_->graphicsEffect()))
        fx->setOpacity(1.0);
}

void ProgressButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // With an application style sheet that names a font family, a style sheet set on an ancestor
    // polishes the caption's labels again and gives them the application's font size: the
    // caption's own size goes back on when the button shows.
    rebuildCaption();
}

QSize ProgressButton::sizeHint() const
{
    return {qRound(shownWidth_), qRound(options_.height)};
}

void ProgressButton::setState(ProgressButtonState state, const std::optional<QString> &text,
                              const std::optional<core::TextStyle> &style)
{
    model_.setState(state, text, style);
}

// The new label shows at once only if the current caption uses it; otherwise it waits for a state
// that does.
void ProgressButton::setLabel(const QString &label)
{
    options_.label = label;
    setText(label);
    rebuildCaption();
}

// Between fades the colour comes from the table, so it is right even before the first animation
// has run.
QColor ProgressButton::currentColour() const
{
    if (colourAnim_.state() == QAbstractAnimation::Running)
        return colourAnim_.currentValue().value<QColor>();
    return colours_[size_t(model_.state())];
}

QString ProgressButton::shownText() const
{
    const ProgressCaption &c = model_.currentCaption();
    if (c.useOwnLabel)
        return options_.label;
    return c.detail.isEmpty() ? c.heading : c.heading + QLatin1Char('\n') + c.detail;
}

void ProgressButton::startColourTransition()
{
    // From the colour of the state just left (the model has already moved on), not from whatever
    // the last transition reached: a finished transition rests on the new state's colour.
    colourAnim_.stop();
    colourAnim_.setStartValue(colours_[size_t(model_.transitionFrom())]);
    colourAnim_.setEndValue(colours_[size_t(model_.state())]);
    colourAnim_.start();
}

// Can be called at any time, as it derives everything from the current caption, the model's state
// and the size.
void ProgressButton::rebuildCaption()
{
    const ProgressCaption &c = model_.currentCaption();
    // A style given with the state applies to both lines, including its size; the caption's
    // detailSize counts only without one.
    const core::TextStyle headingStyle = c.style.value_or(progressLabelStyle());
    core::TextStyle detailStyle = c.style.value_or(progressLabelStyle());
    if (!c.style)
        detailStyle.size = c.detailSize;
    const bool own = c.useOwnLabel;
    heading_->setText(own ? options_.label : c.heading);
    // With the button's own caption the child stands in for the label, so the two never show
    // together.
    heading_->setVisible(!(own && options_.child));
    // The styles have to be applied before the metrics below are taken from the labels' fonts.
    applyTextStyle(heading_, headingStyle);
    applyTextStyle(detail_, detailStyle);
    // The detail takes the lines left under the heading (at most 2); the last one ends in "…".
    const QFontMetrics headingMetrics(heading_->font()), detailMetrics(detail_->font());
    // With a height of 50, a heading line of 18 and a detail line of 12, 32 / 12 leaves room for 2
    // lines; at a height of 40 it is 22 / 12, so 1. At least one line is kept however low the
    // button is.
    const int room = std::max(1, std::min(2, (height() - headingMetrics.lineSpacing()) / detailMetrics.lineSpacing()));
    const int textWidth = width() - 18;
    QString detailText = c.detail;
    // For two lines the text is cut to both widths together, less one average character to allow
    // for space lost at the line break. With one line the next statement cuts the original text to
    // a single width instead.
    if (room == 1 || detailMetrics.horizontalAdvance(detailText) > 2 * textWidth)
        detailText = detailMetrics.elidedText(detailText, Qt::ElideRight, room * textWidth - detailMetrics.averageCharWidth());
    detail_->setText(room == 1 ? detailMetrics.elidedText(c.detail, Qt::ElideRight, textWidth) : detailText);
    detail_->setVisible(!c.detail.isEmpty());
    // A heading on its own may wrap to four lines; with a detail below it is held to one.
    heading_->setMaximumHeight(headingMetrics.lineSpacing() * (c.detail.isEmpty() ? 4 : 1));
    detail_->setMaximumHeight(detailMetrics.lineSpacing() * room);
    if (options_.child)
        options_.child->setVisible(own);

    const bool loading = model_.state() == ProgressButtonState::loading;
    // While loading, the left margin grows to 41: 9 to the edge, 23 for the spinner and 9 between
    // it and the text.
    captionBox_->layout()->setContentsMargins(loading ? 9 + 23 + 9 : 9, 0, 9, 0);
    // Starting an animation that already runs has no effect, so a rebuild during loading does not
    // make the spinner jump.
    if (loading)
        spin_.start();
    else
        spin_.stop();
    // Starts from the width shown now, so a change in mid-animation goes on from there without a
    // jump.
    if (!qFuzzyCompare(model_.width(), shownWidth_)) {
        widthAnim_.stop();
        widthAnim_.setStartValue(shownWidth_);
        widthAnim_.setEndValue(model_.width());
        widthAnim_.start();
    }
    captionBox_->setGeometry(rect());
    update();
}

void ProgressButton::resizeEvent(QResizeEvent *event)
{
    // The caption covers the button while its width animates.
    QAbstractButton::resizeEvent(event);
    captionBox_->setGeometry(rect());
}

void ProgressButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = currentColour();
    const QColor outer = core::activeBaseMode() == 1 ? c.darker(103) : c.lighter(199);
    // The radius is far larger than the button, so only the start of the blend shows: at 120 by 40
    // it is 240, and a corner, about 63 from the centre, gets roughly a quarter of the way to the
    // outer colour.
    QRadialGradient gradient(QRectF(rect()).center(), 6.0 * std::min(width(), height()));
    gradient.setColorAt(0, c);
    gradient.setColorAt(1, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(rect()), 9, 9);
    // The pressed shade appears only when the tap will be acted on.
    if (isDown() && model_.acceptsTaps()) {
        p.setBrush(QColor(0, 0, 0, 30));
        p.drawRoundedRect(QRectF(rect()), 9, 9);
    }
    if (model_.state() == ProgressButtonState::loading) {
        // The 19-wide ring sits 2 inside the 23-wide area kept free by the caption's margin, so
        // its stroke of 3 stays within it. At a height of 50 its top is at 15.5.
        const QRectF ring(9 + 2, (height() - 23) / 2.0 + 2, 19, 19);
        QPen pen(QColor(246, 194, 84), 3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree and anticlockwise, so the minus sign turns the
        // ring clockwise: 90 degrees becomes -1440. The arc spans 270 degrees, leaving a quarter
        // open to make the turning visible.
        const int start = int(-spin_.currentValue().toDouble() * 16);
        p.drawArc(ring, start, 270 * 16);
    }
}

// For work that may finish after the button is gone: the guarded pointer is null by then and the
// call does nothing.
void setProgressButtonState(const QPointer<ProgressButton> &button, ProgressButtonState state,
                            const std::optional<QString> &text, const std::optional<core::TextStyle> &style)
{
    if (button)
        button->setState(state, text, style);
}

} // namespace brelo::widgets
