#pragma once
// The invoice review screen: the basket's lines in a grid with "+" and "−" on each row, the dining
// hall choice, the payable with its currency word, Pay with the card prompt, and Exit. Under Pay it
// shows what the checkout tells: the countdown after a paid sale, why Pay is not offered, a charged
// sale that only may be saved again, a card outcome to check on the terminal, a receipt to print
// again. It only shows the review and the checkout; every rule is theirs.
#include "core/lifetime.h"
#include "kiosk/invoicereview.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <utility>

class QButtonGroup;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace brelo::widgets {
class DataGrid;
class ProgressButton;
}

namespace brelo::kiosk::ui {

class CheckoutScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 69;

    explicit CheckoutScreen(InvoiceReview &review, QWidget *parent = nullptr);
    ~CheckoutScreen() override;

    InvoiceReview &review() { return review_; }
    bool showsLoading() const;
    widgets::DataGrid *grid() const { return grid_; }
    widgets::ProgressButton *payButton() const { return pay_; }
    widgets::ProgressButton *exitButton() const { return exit_; }
    widgets::ProgressButton *saveAgainButton() const { return saveAgain_; }
    widgets::ProgressButton *staffButton() const { return staff_; }
    widgets::ProgressButton *reprintButton() const { return reprint_; }
    QLabel *cardPromptLabel() const { return cardPrompt_; }
    QLabel *payableLabel() const { return payable_; }
    QLabel *noticeLabel() const { return notice_; }
    // The hall entries in list order (none without halls in the display settings).
    QList<QAbstractButton *> hallButtons() const;

    // The row buttons as the grid runs them: "+" (step 1) or "−" (step -1) on the line's row.
    void pressRowButton(const core::ObjectId &lineId, int step);

protected:
    bool event(QEvent *event) override;

private:
    void redraw();
    void rebuildHalls();
    void showGridRows();
    void showCheckout();

    core::Lifetime life_;
    InvoiceReview &review_;
    QStackedLayout *pages_;
    QWidget *loadingPage_;
    QScrollArea *scroll_;
    QWidget *content_;
    QWidget *hallBox_;
    QButtonGroup *halls_;
    widgets::DataGrid *grid_;
    std::vector<core::Json> rows_;
    QLabel *payableCaption_;
    QLabel *payable_;
    QLabel *currency_;
    QLabel *refusal_;
    widgets::ProgressButton *pay_;
    QLabel *cardPrompt_;
    widgets::ProgressButton *exit_;
    QLabel *notice_;
    widgets::ProgressButton *saveAgain_;
    widgets::ProgressButton *staff_;
    widgets::ProgressButton *reprint_;
    QString hallsShown_;
    std::optional<std::pair<PayButton, bool>> shownPay_;
    QString payLabel_;
};

} // namespace brelo::kiosk::ui
