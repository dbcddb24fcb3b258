// Opening a message dialog and the touch keyboard must each stay under one frame (16 ms) of UI
// work once the first one has been shown. Each iteration opens, lays out, paints and closes.
#include "core/appfolder.h"
#include "core/language.h"
#include "widgets/dialogs.h"
#include "widgets/overlayhost.h"
#include "widgets/touchkeyboard.h"
#include "widgets/touchkeyboardwindow.h"
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace brelo;
using namespace brelo::widgets;

namespace {

// The window is built on the first call and kept for the whole process, so both benchmarks open
// their widgets over the same one. Each calls this before its timing loop, which keeps the cost of
// building it out of the result.
QWidget *window()
{
    static QWidget *w = [] {
        auto *win = new QWidget;
        win->resize(1280, 800);
        OverlayHost::ensure(win);
        win->show();
        return win;
    }();
    return w;
}

void flush(QWidget *w)
{
    // Posted events, such as layout requests, go out first so that the grab paints the finished
    // layout. The grab renders the widget at once instead of waiting for a screen update.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    w->grab(); // the paint of the frame
}

void BM_OpenMessageDialog(benchmark::State &state)
{
    // Argument 0 measures English and 1 Persian; the switch happens before the loop and is not
    // timed.
    core::setCurrentLanguage(state.range(0) ? core::Language::Persian : core::Language::English);
    QWidget *w = window();
    for (auto _ : state) {
        DialogHandle *h = showMessageDialog(w, QStringLiteral("Error!"), QStringLiteral("Could not connect to the server!"),
                                            true, false);
        flush(w);
        h->close();
        // Qt holds back deferred deletes while no event loop runs, unless they are asked for by
        // type as here. Without this line, anything released with deleteLater would pile up over
        // the iterations.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenMessageDialog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenTouchKeyboard(benchmark::State &state)
{
    QWidget *w = window();
    // The benchmark library may call this function several times while it settles the iteration
    // count; the static keeps those calls from adding another field to the shared window.
    static QLineEdit *field = [w] {
        auto *f = new QLineEdit(w);
        f->show();
        return f;
    }();
    field->setFocus();
    for (auto _ : state) {
        showTouchKeyboard(field, {}, {}, {});
        flush(w);
        hideTouchKeyboard();
    }
}
BENCHMARK(BM_OpenTouchKeyboard)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first. An
    // empty value counts as unset, and a value already given is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir folder;
    core::setAppFolder(folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
