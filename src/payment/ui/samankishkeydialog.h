#pragma once
// The screen on which the installer types the Saman Kish security key (the MAC key half, 16
// hexadecimal digits). The key is stored protected by the data protector; it is never shown back,
// only whether one is set, and never written to the log.
#include <QWidget>

namespace brelo::widgets {
class DialogHandle;
class ProgressButton;
class TextBox;
} // namespace brelo::widgets

namespace brelo::payment {
class SamanKishKeyStore;
}

namespace brelo::payment::ui {

// "Saman Kish security key", the screen's title and the name of the button that opens it.
QString samanKishKeyTitle();
// "The Saman Kish security key is set." or "... is not set.", in the current language.
QString samanKishKeyStateText(bool set);

class SamanKishKeyDialog : public QWidget {
    Q_OBJECT
public:
    SamanKishKeyDialog(SamanKishKeyStore &store, QWidget *parent = nullptr);

    widgets::TextBox *keyBox() const { return box_; }
    widgets::ProgressButton *saveButton() const { return save_; }
    widgets::ProgressButton *cancelButton() const { return cancel_; }
    // Save: 16 hexadecimal digits are stored and the dialog closes with true; anything else stays
    // open with the reason on the Save button.
    void accept();

private:
    SamanKishKeyStore &store_;
    widgets::TextBox *box_;
    widgets::ProgressButton *save_;
    widgets::ProgressButton *cancel_;
};

widgets::DialogHandle *showSamanKishKeyDialog(QWidget *context, SamanKishKeyStore &store);

} // namespace brelo::payment::ui
