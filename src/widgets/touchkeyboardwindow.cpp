/*
 * Draws the on-screen keyboard as a child widget of the window it covers and turns clicks into
 * calls on TouchKeyboardOverlay, which edits the field. Geometry, mode and language live in
 * state_; a change goes through the clamp, then applyGeometry moves the widget, and rebuild makes
 * new keys when labels or layout differ. start() has to run before the window is of use, as the
 * constructor makes only the header and the resize handle. The widgets here refuse focus, so that
 * typing leaves it with the field. Behind the translucent panel lies a blurred picture of what is
 * underneath, taken again after moves, resizes and layer changes.
 */
#include "widgets/touchkeyboardwindow.h"
#include "core/appfolder.h"
#include "core/theme.h"
#include "widgets/kiticons.h"
#include "widgets/overlayhost.h"
#include "widgets/touchkeyboard.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace brelo::widgets {

namespace {

bool darkTheme()
{
    return core::backgroundColor().lightnessF() < 0.5;
}

QColor pressedKeyColour()
{
    // A dark theme gets the stronger tint, 0.45 against 0.18.
    QColor c = core::activeColor();
    c.setAlphaF(darkTheme() ? 0.45 : 0.18);
    return c;
}

// The backdrop is taken at a quarter of the size: four times less to draw and to blur, and the
// scaling up softens it further.
constexpr qreal backdropScale = 0.25;
// Counted in the reduced picture, so each pass reaches about 3 / 0.25 = 12 pixels at full size.
constexpr int backdropBlurRadius = 3;

// Three passes of a box blur (close to a Gaussian), rows then columns, on premultiplied pixels.
QImage boxBlurred(QImage image, int radius)
{
    // The casts to QRgb below need 32 bits per pixel. Averaging premultiplied values also keeps
    // the colour of transparent pixels from bleeding into their neighbours.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    std::vector<QRgb> line(size_t(std::max(w, h)));
    auto blurLine = [&](auto pixelAt, int length) {
        // The line is copied first because the results are written in place; otherwise pixels
        // already averaged would enter the next averages.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = *pixelAt(i);
        for (int i = 0; i < length; ++i) {
            int a = 0, r = 0, g = 0, b = 0, n = 0;
            // The window is cut off at the ends and n counts the pixels really summed, so edges do
            // not darken. With radius 3 the first pixel averages 4 values, the second 5 and one
            // well inside 7.
            for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k, ++n) {
                const QRgb c = line[size_t(k)];
                a += qAlpha(c);
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
            *pixelAt(i) = qRgba(r / n, g / n, b / n, a / n);
        }
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            blurLine([row](int x) { return row + x; }, w);
        }
        for (int x = 0; x < w; ++x)
            blurLine([&image, x](int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; }, h);
    }
    return image;
}

core::AppFolder stateFolder()
{
    return core::appFolderIsSet() ? core::appFolder() : core::AppFolder();
}

// Drags its parent window by the header, or resizes it by the corner handle.
class DragArea : public QWidget {
public:
    // onStep gets the pointer's movement since the last event and must be set; onEnd runs once
    // when a drag ends and may be empty.
    DragArea(QWidget *parent, std::function<void(QPointF)> onStep, std::function<void()> onEnd)
        : QWidget(parent), onStep_(std::move(onStep)), onEnd_(std::move(onEnd))
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        dragging_ = e->button() == Qt::LeftButton;
        // Global coordinates, because the widget moves along with the window it drags: a local
        // position would shift under a resting pointer.
        last_ = e->globalPosition();
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!dragging_)
            return;
        const QPointF p = e->globalPosition();
        onStep_(p - last_);
        // Follows the pointer even when the clamp held the window back, so a move the other way
        // takes effect at once.
        last_ = p;
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A click without movement counts as a drag of no length and ends the same way.
        if (dragging_ && onEnd_)
            onEnd_();
        dragging_ = false;
        e->accept();
    }

private:
    std::function<void(QPointF)> onStep_;
    std::function<void()> onEnd_;
    bool dragging_ = false;
    QPointF last_;
};

class ResizeHandle : public DragArea {
public:
    using DragArea::DragArea;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap((width() - 18) / 2, (height() - 18) / 2, kitPixmap(KitIcon::Resize, core::hintText(), 18));
    }
};

class HeaderButton : public QAbstractButton {
public:
    HeaderButton(KitIcon icon, QWidget *parent) : QAbstractButton(parent), icon_(icon)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(32, 36);
        // Hover events repaint the button when the pointer enters or leaves, which the
        // underMouse() test in paintEvent relies on.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 20));
            p.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        p.drawPixmap((width() - 15) / 2, (height() - 15) / 2, kitPixmap(icon_, core::primaryColor(), 15));
    }

private:
    KitIcon icon_;
};

} // namespace

// A key knows nothing of what it types: makeKey attaches the action. The label is kept as the
// button's text, which findKey compares.
KeyboardKey::KeyboardKey(const QString &label, QWidget *parent, bool padKey)
    : QAbstractButton(parent), padKey_(padKey)
{
    setText(label);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(24, 24);
    press_.setDuration(70);
    connect(&press_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        scale_ = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] {
        press_.stop();
        // Both animations begin at the current scale_, so a release during the 70 ms of the press
        // turns round without a jump.
        press_.setStartValue(scale_);
        press_.setEndValue(0.985);
        press_.start();
    });
    connect(this, &QAbstractButton::released, this, [this] {
        press_.stop();
        press_.setStartValue(scale_);
        press_.setEndValue(1.0);
        press_.start();
    });
}

// Changes the look only. A latched key is drawn as if held down, which is how Shift shows that it
// is on.
void KeyboardKey::setLatched(bool latched)
{
    latched_ = latched;
    update();
}

void KeyboardKey::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The layouts have no spacing; this inset makes the visible gap of 7 pixels between
    // neighbours. The gap still belongs to the keys, so a tap there is not lost.
    const QRectF r = QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5);
    // Moving the origin to the centre and back makes the key shrink towards its middle instead of
    // its top left corner.
    p.translate(r.center());
    p.scale(scale_, scale_);
    p.translate(-r.center());
    const bool pressedLook = isDown() || latched_;
    QColor rest = core::inputBackground();
    p.setPen(QPen(core::inputBorder(), 1));
    p.setBrush(pressedLook ? pressedKeyColour() : rest);
    p.drawRoundedRect(r, 14, 14);
    QFont f(core::themeFontFamily());
    f.setPixelSize(padKey_ ? 20 : 16);
    f.setWeight(padKey_ ? QFont::Bold : QFont::DemiBold);
    p.setFont(f);
    p.setPen(core::primaryColor());
    const QFontMetricsF fm(f);
    const qreal textWidth = fm.horizontalAdvance(text());
    // The 5 pixel gap counts only when there is a label. A key 106 wide with a label of 40 has a
    // total of 60, so the icon starts at 53 - 30 = 23 and the label at 43.
    const qreal iconW = icon_.isNull() ? 0 : 15 + (text().isEmpty() ? 0 : 5);
    const qreal total = std::min(textWidth + iconW, r.width() - 8);
    // Always laid out left to right: icon, gap, label, centred together on the key.
    p.setLayoutDirection(Qt::LeftToRight);
    qreal x = r.center().x() - total / 2;
    if (!icon_.isNull()) {
        p.drawPixmap(QPointF(x, r.center().y() - 7.5), icon_.pixmap(15, 15));
        x += iconW;
    }
    // The label's room ends 4 pixels before the key's right edge, whatever its length.
    const QRectF textRect(x, r.top(), std::min(textWidth, r.right() - 4 - x), r.height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text());
}

TouchKeyboardWindow::TouchKeyboardWindow(OverlayHost *host, QWidget *parent) : QWidget(parent), host_(host)
{
    setFocusPolicy(Qt::NoFocus);
    // The keys keep their order in a right-to-left application too.
    setLayoutDirection(Qt::LeftToRight);
    setObjectName(QStringLiteral("touchKeyboardWindow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    // The handle stays out of the layout: it floats over the content, and applyGeometry puts it in
    // the corner.
    resizeHandle_ = new ResizeHandle(
        this, [this](QPointF d) { resizeBy(d); }, [this] { saveState(); });
    resizeHandle_->setFixedSize(42, 42);
    resizeHandle_->setCursor(Qt::SizeFDiagCursor);
    // The host's area can change at any time, and the window has to stay inside it. This path does
    // not save, so the file keeps the last geometry saved by a user action.
    connect(host_, &OverlayHost::availableSizeChanged, this, [this](QSize s) { layoutInArea(QSizeF(s)); });
    connect(host_, &OverlayHost::layersChanged, this, [this] { scheduleBackdrop(); });
}

// Begins a session from the defaults, so that a key missing in the file does not inherit a value
// from the session before. Loading precedes layoutInArea, which clamps what the file held, and
// rebuild comes last because it reads the mode and language.
void TouchKeyboardWindow::start()
{
    const QSizeF available = state_.available;
    state_ = TouchKeyboardState{};
    state_.available = available;
    shift_ = false;
    loadTouchKeyboardState(state_, stateFolder());
    layoutInArea(QSizeF(host_->availableSize()));
    rebuild();
}

// The clamp writes to state_ itself: a width of 980 becomes 800 in an area 800 wide and stays 800
// when the area grows again.
void TouchKeyboardWindow::layoutInArea(QSizeF available)
{
    state_.available = available;
    clampKeyboardGeometry(state_);
    applyGeometry();
}

void TouchKeyboardWindow::applyGeometry()
{
    // Rounding happens only here. state_ keeps the fractions, so that small drag steps add up.
    setGeometry(QRect(qRound(state_.left), qRound(state_.top), qRound(state_.width), qRound(state_.height)));
    resizeHandle_->setVisible(state_.mode != TouchKeyboardMode::dockedFullWidth);
    // Has to follow setGeometry, which changes width() and height(). At 980 by 320 the handle goes
    // to 938, 278.
    resizeHandle_->move(width() - 42, height() - 42);
    resizeHandle_->raise();
}

// Called at the end of a drag and on button actions, not for each step, so dragging does not write
// the file continually.
void TouchKeyboardWindow::saveState()
{
    saveTouchKeyboardState(state_, stateFolder());
}

// Shift stays on until it is pressed again or start() runs, and it is not part of the saved state.
// The keys carry fixed labels, hence the rebuild; afterwards the focus goes back to the field.
void TouchKeyboardWindow::toggleShift()
{
    shift_ = !shift_;
    rebuild();
    TouchKeyboardOverlay::instance().focusTarget();
}

void TouchKeyboardWindow::toggleLanguage()
{
    state_.language = state_.language == TouchKeyboardLanguage::english ? TouchKeyboardLanguage::persian
                                                                        : TouchKeyboardLanguage::english;
    saveState();
    rebuild();
    TouchKeyboardOverlay::instance().focusTarget();
}

// The new mode brings its own size, so one set by hand is given up. Docked and compact also
// replace the position, while numericOnly keeps it within the limits.
void TouchKeyboardWindow::cycleMode()
{
    applyKeyboardMode(state_, nextKeyboardMode(state_.mode));
    applyGeometry();
    rebuild();
    saveState();
}

void TouchKeyboardWindow::moveBy(QPointF delta)
{
    // The docked keyboard stays at its place; resizeBy has the same rule.
    if (state_.mode == TouchKeyboardMode::dockedFullWidth)
        return;
    state_.left += delta.x();
    state_.top += delta.y();
    clampKeyboardGeometry(state_);
    applyGeometry();
}

void TouchKeyboardWindow::resizeBy(QPointF delta)
{
    if (state_.mode == TouchKeyboardMode::dockedFullWidth)
        return;
    // The top left corner stays put until the window would leave the area; then the clamp pushes
    // it back. In an area 1280 wide, left 200 and width 1000 plus a step of 100 give width 1100
    // and left 180.
    state_.width += delta.x();
    state_.height += delta.y();
    clampKeyboardGeometry(state_);
    applyGeometry();
}

QWidget *TouchKeyboardWindow::buildHeader()
{
    auto *header = new DragArea(
        this, [this](QPointF d) { moveBy(d); },
        [this] {
            // moveBy ignores drags while docked, so there is nothing new to save.
            if (state_.mode != TouchKeyboardMode::dockedFullWidth)
                saveState();
        });
    header->setObjectName(QStringLiteral("keyboardHeader"));
    header->setFixedHeight(44);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);
    auto *iconLabel = new QLabel(header);
    iconLabel->setPixmap(kitPixmap(KitIcon::Keyboard, core::primaryColor(), 18));
    // Lets a press on the icon through to the header, so the drag can start there too.
    iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(iconLabel);
    row->addSpacing(8);
    row->addStretch(1);
    auto *mode = new HeaderButton(KitIcon::SwitchMode, header);
    mode->setObjectName(QStringLiteral("modeButton"));
    auto *minimize = new HeaderButton(KitIcon::Minimize, header);
    minimize->setObjectName(QStringLiteral("minimizeButton"));
    auto *close = new HeaderButton(KitIcon::Close, header);
    close->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(mode);
    row->addWidget(minimize);
    row->addWidget(close);
    connect(mode, &QAbstractButton::clicked, this, [this] { cycleMode(); });
    connect(minimize, &QAbstractButton::clicked, this, [this] {
        // Saved before the overlay is told to put the window away; the close button keeps the same
        // order.
        saveState();
        minimizeTouchKeyboard();
    });
    connect(close, &QAbstractButton::clicked, this, [this] {
        saveState();
        hideTouchKeyboard();
    });
    return header;
}

// The key belongs to parent and goes with it. A click is reported on release, so sliding off a key
// before letting go types nothing.
KeyboardKey *TouchKeyboardWindow::makeKey(const QString &label, QWidget *parent, bool padKey,
                                          std::function<void()> action)
{
    auto *key = new KeyboardKey(label, parent, padKey);
    connect(key, &QAbstractButton::clicked, this, std::move(action));
    return key;
}

QWidget *TouchKeyboardWindow::buildLetterBlock()
{
    auto *block = new QWidget(content_);
    block->setLayoutDirection(Qt::LeftToRight);
    auto *rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto letterRows = keyboardLetterRows(state_.language);
    auto &kb = TouchKeyboardOverlay::instance();
    for (size_t i = 0; i < letterRows.size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        if (i > 0)
            row->addSpacing(int(i) * 24);
        // Staggers the rows like a real keyboard, by 0, 24 and 48 pixels. The indent is on the
        // left only: the keys share what remains up to the right edge.
        for (const QString &letter : letterRows[i]) {
            // The same string is label and typed text, fixed when the key is made. That is why
            // toggling Shift or the language needs a rebuild.
            const QString shown = shift_ ? shiftedLetter(letter, state_.language) : letter;
            row->addWidget(makeKey(shown, block, false, [&kb, shown] { kb.insertText(shown); }), 1);
        }
        rows->addLayout(row, 1);
    }
    auto *last = new QHBoxLayout;
    last->setSpacing(0);
    auto *shift = makeKey(QStringLiteral("Shift"), block, false, [this] { toggleShift(); });
    shift->setKeyIcon(kitIcon(KitIcon::CapsLock, core::primaryColor(), 15));
    shift->setLatched(shift_);
    shift->setFixedWidth(106);
    shift->setObjectName(QStringLiteral("shiftKey"));
    // Names the language a press switches to, not the current one.
    auto *language = makeKey(state_.language == TouchKeyboardLanguage::english ? QStringLiteral("FA") : QStringLiteral("EN"),
                             block, false, [this] { toggleLanguage(); });
    language->setKeyIcon(kitIcon(KitIcon::Language, core::primaryColor(), 15));
    language->setFixedWidth(96);
    language->setObjectName(QStringLiteral("languageKey"));
    auto *space = makeKey(QStringLiteral("Space"), block, false, [&kb] { kb.insertText(QStringLiteral(" ")); });
    auto *back = makeKey(QStringLiteral("Back"), block, false, [&kb] { kb.deleteBackward(); });
    back->setKeyIcon(kitIcon(KitIcon::Backspace, core::primaryColor(), 15));
    back->setFixedWidth(112);
    auto *clear = makeKey(QStringLiteral("Clear"), block, false, [&kb] { kb.clear(); });
    clear->setFixedWidth(94);
    // The four fixed keys take 106 + 96 + 112 + 94 = 408 pixels and Space gets the rest.
    last->addWidget(shift);
    last->addWidget(language);
    last->addWidget(space, 1);
    last->addWidget(back);
    last->addWidget(clear);
    rows->addLayout(last, 1);
    return block;
}

// The pad stands beside the letters or, in numericOnly, alone. It holds the only Enter key, so it
// is needed in both layouts. Alone it also gets a Close key.
QWidget *TouchKeyboardWindow::buildPad(bool withClose)
{
    auto *pad = new QWidget(content_);
    pad->setLayoutDirection(Qt::LeftToRight);
    auto *rows = new QVBoxLayout(pad);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto &kb = TouchKeyboardOverlay::instance();
    for (const QStringList &keys : keyboardPadRows()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        for (const QString &key : keys) {
            const QString shown = shift_ ? shiftedPadKey(key) : key;
            row->addWidget(makeKey(shown, pad, true, [&kb, shown] { kb.insertText(shown); }), 1);
        }
        rows->addLayout(row, 1);
    }
    auto *last = new QHBoxLayout;
    last->setSpacing(0);
    // The bottom row passes false for padKey and so gets the smaller lettering, as its labels are
    // words. The object names differ from those in the letter block, since both can be on screen
    // together.
    auto *shift = makeKey(QStringLiteral("Shift"), pad, false, [this] { toggleShift(); });
    shift->setLatched(shift_);
    shift->setObjectName(QStringLiteral("padShiftKey"));
    last->addWidget(shift, 1);
    auto *back = makeKey(QStringLiteral("Back"), pad, false, [&kb] { kb.deleteBackward(); });
    back->setObjectName(QStringLiteral("padBackKey"));
    last->addWidget(back, 1);
    auto *enter = makeKey(QStringLiteral("Enter"), pad, false, [&kb] { kb.submit(); });
    enter->setObjectName(QStringLiteral("enterKey"));
    last->addWidget(enter, 1);
    if (withClose) {
        auto *close = makeKey(QStringLiteral("Close"), pad, false, [this] {
            saveState();
            hideTouchKeyboard();
        });
        close->setObjectName(QStringLiteral("closeKey"));
        last->addWidget(close, 1);
    }
    rows->addLayout(last, 1);
    return pad;
}

// Makes the content anew from state_ and shift_, so both have to be up to date before the call.
// Pointers to keys obtained earlier are invalid afterwards.
void TouchKeyboardWindow::rebuild()
{
    delete content_;
    content_ = new QWidget(this);
    content_->setLayoutDirection(Qt::LeftToRight);
    auto *body = new QHBoxLayout(content_);
    body->setContentsMargins(12, 6, 12, 14);
    body->setSpacing(0);
    if (state_.mode == TouchKeyboardMode::numericOnly) {
        body->addWidget(buildPad(true), 1);
    } else {
        body->addWidget(buildLetterBlock(), 7);
        body->addSpacing(12);
        QWidget *pad = buildPad(false);
        // At a window width of 980 the margins leave 956; less the gap of 12 and the pad's 310,
        // the letters get 634.
        pad->setFixedWidth(310);
        body->addWidget(pad);
    }
    // The cast gives access to the stretch argument; the constructor installed a QVBoxLayout.
    // Below the header of 44 the content takes all the height.
    static_cast<QVBoxLayout *>(layout())->addWidget(content_, 1);
    // The new content is the youngest child and would otherwise cover the handle.
    resizeHandle_->raise();
}

// Compares the label as shown, so with Shift on "a" is not found but "A" is. Labels can repeat, as
// Shift and Back do in the letter block and the pad; the first match is returned.
KeyboardKey *TouchKeyboardWindow::findKey(const QString &label) const
{
    for (KeyboardKey *key : findChildren<KeyboardKey *>())
        if (key->text() == label)
            return key;
    return nullptr;
}

// The half pixel puts the 1 pixel border on whole pixels. Painting and backdrop share this shape,
// so their corners match.
QRectF TouchKeyboardWindow::panelRect() const
{
    return QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
}

void TouchKeyboardWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Stretched to the current size, so during a resize the old picture fills the panel until the
    // new one is ready. Before the first one only the translucent panel is drawn.
    if (!backdrop_.isNull())
        p.drawImage(QRectF(rect()), backdrop_);
    QColor panel = core::cardBackgroundColor();
    panel.setAlphaF(0.72);
    p.setPen(QPen(core::inputBorder(), 1));
    p.setBrush(panel);
    p.drawRoundedRect(panelRect(), 16, 16);
}

void TouchKeyboardWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    scheduleBackdrop();
}

void TouchKeyboardWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleBackdrop();
}

void TouchKeyboardWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // takeBackdrop does nothing while the window is hidden, so a picture is due as soon as it
    // appears.
    scheduleBackdrop();
}

// Gathers requests: a move, a resize and a layer change handled in one go lead to a single
// picture, taken once control is back in the event loop.
void TouchKeyboardWindow::scheduleBackdrop()
{
    if (backdropPending_)
        return;
    backdropPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a request made while the picture is taken is not dropped.
        backdropPending_ = false;
        takeBackdrop();
    });
}

// Builds the picture from the parent's background and its child widgets one by one. Rendering the
// parent with its children in one call would include this window, which must not appear in its own
// backdrop.
void TouchKeyboardWindow::takeBackdrop()
{
    QWidget *below = parentWidget();
    if (!below || !isVisible() || width() <= 0 || height() <= 0)
        return;
    const QRect area = geometry();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(below->palette().window().color());
    {
        // The inner block ends the painter before image is scaled and replaced.
        QPainter p(&image);
        // The window itself, then every layer under the keyboard from the bottom up.
        below->render(&p, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
        for (QObject *child : below->children()) {
            auto *layer = qobject_cast<QWidget *>(child);
            if (!layer || layer == this || layer->isWindow() || !layer->isVisible())
                continue;
            const QRect overlap = layer->geometry() & area;
            if (overlap.isEmpty())
                continue;
            // The overlap is in the parent's coordinates; the target counts from the keyboard's
            // corner and the source from the layer's. With the keyboard at 100, 400 and a layer at
            // 50, 450, the overlap starts at 100, 450, the target is 0, 50 and the source starts
            // at 50, 0.
            layer->render(&p, overlap.topLeft() - area.topLeft(), QRegion(overlap.translated(-layer->pos())),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    // 980 by 320 becomes 245 by 80. The lower limit of 1 by 1 keeps a tiny window from rounding to
    // an empty image.
    const QSize small = (QSizeF(area.size()) * backdropScale).toSize().expandedTo(QSize(1, 1));
    image = image.scaled(small, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Cut to the panel's shape at full size once, so painting is a plain copy.
    const QImage blurred = boxBlurred(std::move(image), backdropBlurRadius)
                               .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage shaped(area.size(), QImage::Format_ARGB32_Premultiplied);
    shaped.fill(Qt::transparent);
    {
        QPainter p(&shaped);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Filling a rounded rectangle with the picture as a brush gives smooth corners. Both have
        // the same size and origin, so nothing shifts.
        p.setBrush(QBrush(blurred));
        p.drawRoundedRect(panelRect(), 16, 16);
    }
    backdrop_ = std::move(shaped);
    update();
}

TouchKeyboardRestoreButton::TouchKeyboardRestoreButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(56, 56);
    setObjectName(QStringLiteral("touchKeyboardRestore"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [] { restoreTouchKeyboard(); });
}

// Sits 24 pixels from the bottom right corner: in a parent of 1280 by 800 at 1200, 720. The button
// does not watch its parent, so this has to be called again after the parent's size changes.
void TouchKeyboardRestoreButton::place()
{
    if (QWidget *w = parentWidget())
        move(w->width() - width() - 24, w->height() - height() - 24);
}

void TouchKeyboardRestoreButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor main = core::activeColor();
    main.setAlphaF(0.92);
    p.setPen(Qt::NoPen);
    p.setBrush(main);
    p.drawRoundedRect(QRectF(rect()), 18, 18);
    p.drawPixmap((width() - 28) / 2, (height() - 28) / 2, kitPixmap(KitIcon::Keyboard, Qt::white, 28));
}

} // namespace brelo::widgets
