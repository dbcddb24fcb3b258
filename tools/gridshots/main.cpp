// brelo-gridshots <folder> [theme]: a basket-like grid of 50 rows with its filter and totals rows, the same grid
// filtered and sorted, then narrowed and moved sideways and down as a finger drag moves it, the form toolbar and
// its settings dialog, in Persian and English.
#include "core/language.h"
#include "core/theme.h"
#include "shots/shotarguments.h"
#include "widgets/datagrid.h"
#include "widgets/formtoolbar.h"
#include "widgets/overlayhost.h"
#include "widgets/textbox.h"
#include "widgets/toolbarsettingsdialog.h"
#include "widgets/widgetstyle.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace brelo;
using namespace brelo::widgets;

namespace {

// Runs the event loop for about 240 ms in six rounds, so that layouts, timers and events posted by
// earlier events get their turn. A single processEvents() would return before timers that are not
// yet due.
void settle()
{
    for (int i = 0; i < 6; ++i) {
        QApplication::processEvents();
        QEventLoop loop;
        QTimer::singleShot(40, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Chooses by the language set at the moment of the call, so texts picked earlier do not follow a
// later change. The literals are read as UTF-8.
QString pick(const char *fa, const char *en)
{
    return core::pick(QString::fromUtf8(fa), QString::fromUtf8(en));
}

// Titles and good names are fixed in the current language here, so the options must be built again
// after each language change.
GridOptions basketGrid()
{
    GridOptions o;
    o.showEdit = true;
    o.showDelete = true;
    o.showRowNumber = true;
    o.rowHeight = 40;
    GridLinkAction link;
    link.colour = QColor("#2b7de9");
    link.size = 30;
    o.links = {link};
    o.columns = {
        {"name", gridColumn(pick("نام کالا", "Good"), "str")},
        {"count", gridColumn(pick("مقدار", "Quantity"), "num", "n", "l")},
        {"unitPrice", gridColumn(pick("فی", "Unit price"), "num", "m", "l")},
        {"totalPrice", gridColumn(pick("جمع", "Total"), "num", "m", "l")},
        {"date", gridColumn(pick("تاریخ", "Date"), "date", "d")},
        {"balance", gridColumn(pick("مانده", "Balance"), "num", "acc")},
        {"active", gridColumn(pick("فعال", "Active"), "bool")},
        {"kind", gridColumn(pick("نوع", "Kind"), "list")},
    };
    // The filter choices match the two values the rows below use for "kind".
    o.columns.find("kind")->filterItems = QStringList{"A", "B"};
    for (int i = 0; i < 50; ++i) {
        // Repeats every four rows as 0, 1.5, 2, 3.5, which gives the number format both whole and
        // fractional amounts, and a zero.
        const double count = (i % 4) + 0.5 * (i % 2);
        const qint64 price = 12500 + 1000 * (i % 7);
        // The values are computed from i, so every run shows the same data. Days stay within 1 to
        // 28 and are valid in May. The balance covers all signs: -1500 for i = 0, 0 for i = 1,
        // 4500 for i = 2.
        o.rows.append(makeGridRow({{"name", pick("کالای شماره ", "Good no. ") + QString::number(i + 1)},
                                   {"count", count},
                                   {"unitPrice", price},
                                   {"totalPrice", double(price) * count},
                                   {"date", QDateTime(QDate(2024, 5, 1 + i % 28), QTime(9 + i % 8, 15))},
                                   {"balance", (i % 3 - 1) * 1500 * (i + 1)},
                                   {"active", i % 3 != 0},
                                   {"kind", i % 2 ? "A" : "B"}}));
    }
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any font or widget is created.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-gridshots"));
    const shots::ShotArguments args = shots::parseShotArguments(
        app, QStringLiteral("Renders the data grid and the form toolbar with its settings dialog in both languages to PNG files."),
        QStringLiteral("gridshots"));
    const QString folder = args.folder;
    QDir().mkpath(folder);
    // Declared outside the loop, so the directory outlives the widgets of both passes and is
    // removed when main() ends.
    QTemporaryDir appData; // the column file and the log go here, not into the shop's folder
    core::setAppFolder(appData.path());
    core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    core::ensureThemeLoaded(args.theme);

    for (auto language : {core::Language::Persian, core::Language::English}) {
        // Comes first in the pass: the layout direction, the grid's titles and the toolbar texts
        // below all depend on it.
        core::setCurrentLanguage(language);
        const QString lang = core::languageCode(language);
        QApplication::setLayoutDirection(uiDirection());
        // Settles before grabbing, so the picture shows the finished state. The language code ends
        // the file name, which keeps the second pass from overwriting the first.
        auto save = [&](QWidget *w, const QString &name) {
            settle();
            w->grab().save(folder + QStringLiteral("/%1-%2.png").arg(name, lang));
        };

        const GridOptions options = basketGrid();
        DataGrid grid(options);
        grid.resize(1280, 720);
        grid.show();
        grid.setGridRows(options.rows, true);
        grid.engine().select(2);
        grid.setHeaderOptions(true, true);
        settle();
        // Menu entries are picked by position, so reordering the totals menu changes what these
        // shots show. Triggering the action needs no open popup.
        grid.totalsButton("count")->menu()->actions().at(0)->trigger();
        grid.totalsButton("totalPrice")->menu()->actions().at(0)->trigger();
        grid.totalsButton("unitPrice")->menu()->actions().at(3)->trigger();
        save(&grid, "grid-filters-totals");
        // Typed into the name filter, as a user filters.
        if (auto *box = qobject_cast<TextBox *>(grid.filterInput("name"))) {
            // The event carries the text "1" as well as the key code, because a line editor
            // inserts the text. It is sent straight to the editor, so the box needs no focus.
            QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QApplication::sendEvent(box->editor(), &one);
        }
        grid.engine().toggleSort("totalPrice");
        grid.engine().toggleSort("totalPrice");
        save(&grid, "grid-filtered-sorted");
        grid.setHeaderOptions(false, false);
        save(&grid, "grid-plain");
        // Narrower than its columns, moved sideways and down the way a finger drag moves it.
        grid.resize(760, 520);
        // The scroll range must be updated for the narrower grid before maximum() is read below.
        settle();
        if (QScroller *finger = QScroller::scroller(grid.body()->viewport())) {
            const QScrollBar *sideways = grid.findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly)->horizontalScrollBar();
            // Scroll positions count from the left, but a right-to-left grid starts at its right
            // end. Subtracting from the maximum moves both languages 300 away from their first
            // column: with a maximum of 540, Persian goes to 240.
            const qreal fromLeft = grid.isRightToLeft() ? sideways->maximum() - 300 : 300;
            // A duration of 0 jumps to the position without an animation.
            finger->scrollTo(QPointF(fromLeft, 200), 0);
        }
        save(&grid, "grid-dragged");
        grid.hide();

        // Declared before page, so it is destroyed after the toolbar that page owns.
        ToolbarSettings settings = core::defaultToolbarSettings();
        settings.shortcut(ToolbarSettingsModelFields::shSave) = "Ctrl + S";
        settings.shortcut(ToolbarSettingsModelFields::shRefresh) = "F5";
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, core::backgroundColor());
        page.setPalette(pal);
        page.resize(1000, 800);
        OverlayHost::ensure(&page);
        auto *column = new QVBoxLayout(&page);
        auto *toolbar = new FormToolbar(settings, [] {}, [] {}, [] {}, [](const ToolbarSettings &) {}, &page);
        column->addWidget(toolbar);
        column->addStretch(1);
        page.show();
        toolbar->showSaveStatus(ToolbarState::saved);
        save(&page, "toolbar-labels");
        settings.isCompact = true;
        settings.size = 27;
        toolbar->showSaveStatus(ToolbarState::alarm, pick("ذخیره نشد", "Could not save"));
        // The compact flag and the size were changed after the toolbar was built, so it is rebuilt
        // before the next shot.
        toolbar->rebuild();
        save(&page, "toolbar-compact");
        toolbar->openSettingsDialog();
        settle();
        ToolbarSettingsDialog *dialog = toolbar->settingsDialog();
        QWidget *print = dialog->shortcutBox(ToolbarSettingsModelFields::shPrint)->editor();
        // Sent to the print shortcut's editor as a key press, so the box takes F6 the way it would
        // from a user.
        QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
        QApplication::sendEvent(print, &f6);
        save(&page, "toolbar-dialog-top");
        // The dialog is used again right after this, so the steps below count on save() leaving it
        // open.
        dialog->save();
        if (auto *scroll = dialog->findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(dialog->shortcutBox(ToolbarSettingsModelFields::shRefresh));
        save(&page, "toolbar-dialog-refused");
        // The dialog is closed and the events are run before page, a local object, is destroyed at
        // the end of the pass.
        dialog->cancel();
        settle();
    }
    return 0;
}
