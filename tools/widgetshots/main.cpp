// brelo-widgetshots <folder> [theme]: draws each dialog, the keyboard and both date pickers in Persian and
// English over a plain 1280x800 window and saves one PNG per view.
#include "core/language.h"
#include "core/theme.h"
#include "shots/shotarguments.h"
#include "widgets/choicefields.h"
#include "widgets/datefield.h"
#include "widgets/datepickerdialog.h"
#include "widgets/dialogs.h"
#include "widgets/labelledswitch.h"
#include "widgets/numberbox.h"
#include "widgets/overlayhost.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"
#include "widgets/textinputdialog.h"
#include "widgets/touchkeyboard.h"
#include "widgets/touchkeyboardwindow.h"
#include "widgets/widgetstyle.h"
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace brelo;
using namespace brelo::widgets;

namespace {

void settle()
{
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents();
        QEventLoop loop;
        QTimer::singleShot(40, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

struct Shots {
    QString folder;
    QString lang;
    void save(QWidget *window, const QString &name)
    {
        settle();
        window->grab().save(folder + QStringLiteral("/%1-%2.png").arg(name, lang));
    }
};

QWidget *makeForm(QWidget *window)
{
    auto *form = new QWidget(window);
    form->setLayoutDirection(uiDirection());
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(40, 30, 40, 30);
    grid->setHorizontalSpacing(24);
    auto pick = [](const char *fa, const char *en) { return core::pick(QString::fromUtf8(fa), QString::fromUtf8(en)); };
    TextBoxOptions name;
    name.label = pick("نام سالن", "Dining Hall Name");
    name.initialText = pick("سالن اصلی", "Main hall");
    grid->addWidget(new TextBox(name), 0, 0);
    TextBoxOptions port;
    port.label = pick("پورت", "Port");
    port.required = true;
    port.isInteger = true;
    auto *portBox = new TextBox(port);
    portBox->markEdited();
    grid->addWidget(portBox, 0, 1);
    TextBoxOptions price;
    price.label = pick("قیمت", "Price");
    price.isPrice = true;
    price.initialText = QStringLiteral("1,250,000");
    grid->addWidget(new TextBox(price), 1, 0);
    TextBoxOptions password;
    password.label = pick("رمز عبور", "Password");
    password.isPassword = true;
    password.initialText = QStringLiteral("secret");
    grid->addWidget(new TextBox(password), 1, 1);
    grid->addWidget(new NumberBox(5, 3, 9, pick("تعداد ستون ها", "Number of columns"), {}), 2, 0);
    grid->addWidget(new LabelledSwitch(true, pick("استفاده از صفحه کلید داخلی", "Use built-in keyboard"), {}), 2, 1);
    grid->addWidget(new CheckBoxField(true, false, pick("نمایش برچسب", "Show Label"), {}), 3, 0);
    grid->addWidget(new ComboBoxField({{1, pick("صندوق ۱", "POS 1")}, {2, pick("صندوق ۲", "POS 2")}}, QVariant(1), {},
                                      pick("صندوق", "POS"), true),
                    3, 1);
    grid->addWidget(new DateField(pick("از تاریخ", "From date"), std::nullopt,
                                  QDateTime(QDate(2024, 3, 20), QTime(10, 5)), {}),
                    4, 0);
    auto *buttons = new QHBoxLayout;
    const QList<QPair<ProgressButtonState, QString>> states{{ProgressButtonState::idle, QString()},
                                                            {ProgressButtonState::loading, QString()},
                                                            {ProgressButtonState::success, QString()},
                                                            {ProgressButtonState::alarm, pick("مقدار فیلدهای ضروری را وارد کنید", "Enter the required field values")},
                                                            {ProgressButtonState::fail, pick("اتصال برقرار نشد", "No connection")},
                                                            {ProgressButtonState::inactive, QString()}};
    for (const auto &[state, text] : states) {
        ProgressButtonOptions o;
        o.label = pick("ذخیره", "Save");
        o.finalDelayMs = 600000;
        auto *b = new ProgressButton(o);
        if (state != ProgressButtonState::idle)
            b->setState(state, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    form->setGeometry(window->rect());
    form->show();
    return form;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-widgetshots"));
    const shots::ShotArguments args = shots::parseShotArguments(
        app, QStringLiteral("Renders the kit's dialogs, keyboard and pickers in both languages to PNG files."),
        QStringLiteral("widgetshots"));
    const QString folder = args.folder;
    QDir().mkpath(folder);
    QTemporaryDir appData; // the keyboard's state file and the log go here, not into the shop's folder
    core::setAppFolder(appData.path());
    core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    core::ensureThemeLoaded(args.theme);
    setUseLocalKeyboardSource([] { return true; });

    for (auto language : {core::Language::Persian, core::Language::English}) {
        core::setCurrentLanguage(language);
        QApplication::setLayoutDirection(uiDirection());
        Shots shots{folder, core::languageCode(language)};
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, core::backgroundColor());
        window.setPalette(pal);
        window.resize(1280, 800);
        OverlayHost::ensure(&window);
        QWidget *form = makeForm(&window);
        window.show();
        shots.save(&window, "form");

        auto pick = [](const char *fa, const char *en) { return core::pick(QString::fromUtf8(fa), QString::fromUtf8(en)); };
        DialogHandle *h = showMessageDialog(&window, pick("خطا!", "Error!"),
                                            pick("ارتباط با سرور برقرار نشد!", "Could not connect to the server!"), true, false);
        shots.save(&window, "message-error");
        h->close();
        h = showMessageDialog(&window, pick("هشدار", "Alarm"),
                              pick("مقدار فیلدهای ضروری را وارد کنید", "Enter the required field values"), false, true);
        shots.save(&window, "message-warning");
        h->close();
        h = showYesNoCancelDialog(&window, pick("خروج", "Exit"),
                                  pick("آیا از برنامه خارج می شوید؟", "Do you want to exit the application?"), true);
        shots.save(&window, "yes-no-cancel");
        h->close();

        TextInputOptions text;
        text.title = pick("متن", "Text");
        text.initialText = pick("فاکتور فروش", "Sales invoice");
        text.maxLines = 3;
        text.maxLength = 333;
        h = showTextInputDialog(&window, text);
        shots.save(&window, "text-input");
        h->panel()->findChild<TextInputDialog *>()->accept();
        h->close();
        TextInputOptions empty;
        empty.title = pick("رمز عبور مدیر", "Admin password");
        empty.password = true;
        h = showTextInputDialog(&window, empty);
        h->panel()->findChild<TextInputDialog *>()->accept(); // empty: the alarm
        shots.save(&window, "text-input-refused");
        // The keyboard over the dialog, typing into its field.
        auto *field = h->panel()->findChild<TextInputDialog *>()->textBox()->editor();
        field->setFocus();
        showTouchKeyboard(field, {}, {}, {});
        shots.save(&window, "keyboard-over-dialog");
        hideTouchKeyboard();
        h->close();

        PriceChooserFactory chooser = [](const QString &label, const QString &id, std::function<void(const QString &)> cb) {
            auto *w = new ComboBoxField({{"atb|1002", core::pick("قیمت فروش", "Sale price")},
                                         {"atb|1003", core::pick("قیمت عمده", "Wholesale price")}},
                                        QVariant(id), [cb](const QVariant &v) { cb(v.toString()); }, label, true);
            return w;
        };
        h = showPriceRangeDialog(&window, {"atb|1002", "atb|1003"}, chooser, {});
        shots.save(&window, "price-range");
        h->close();

        const QDateTime when(QDate(2024, 3, 20), QTime(10, 5));
        h = showGregorianDatePickerDialog(&window, when, pick("از تاریخ", "From date"), pick("امروز", "Today"),
                                          pick("تایید", "Ok"));
        shots.save(&window, "picker-gregorian");
        h->close();
        h = showJalaliDatePickerDialog(&window, jalaliFromDateTime(when), pick("از تاریخ", "From date"),
                                       pick("امروز", "Today"), pick("تایید", "Ok"));
        shots.save(&window, "picker-jalali");
        h->close();

        auto *box = form->findChild<QLineEdit *>();
        box->setFocus();
        auto &kb = showTouchKeyboard(box, {}, {}, {});
        kb.window()->layoutInArea(QSizeF(window.size()));
        shots.save(&window, "keyboard-english");
        // Dragged up over the form: the blurred form shows through the panel.
        kb.window()->moveBy(QPointF(0, -250));
        shots.save(&window, "keyboard-over-form");
        kb.window()->moveBy(QPointF(0, 250));
        kb.window()->toggleLanguage();
        shots.save(&window, "keyboard-persian");
        kb.window()->toggleShift();
        shots.save(&window, "keyboard-persian-shift");
        kb.window()->toggleShift();
        kb.window()->toggleLanguage();
        kb.window()->cycleMode(); // numeric only
        shots.save(&window, "keyboard-numeric");
        kb.window()->cycleMode(); // docked
        shots.save(&window, "keyboard-docked");
        kb.window()->cycleMode(); // back to compact
        kb.minimize();
        shots.save(&window, "keyboard-minimized");
        hideTouchKeyboard();
    }
    return 0;
}
