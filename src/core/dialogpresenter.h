#pragma once
// How logic code puts a message or a question before the user without seeing any widget: it takes a
// DialogPresenter. The widget kit implements it with real dialogs; tests use RecordingPresenter.
#include <QString>
#include <QStringList>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::core {

class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    // The one-button message dialog; completes when it has closed. With both icon flags only the
    // error icon shows. closeLabel defaults to "Close" / "بستن".
    virtual QCoro::Task<> showMessage(QString title, QString text, bool showErrorIcon,
                                      bool showWarningIcon,
                                      std::optional<QString> closeLabel = std::nullopt) = 0;
    // true for Yes, false for No (and for any other way of closing), nullopt for Cancel.
    virtual QCoro::Task<std::optional<bool>> askYesNoCancel(QString title, QString question,
                                                            bool showCancel = false) = 0;
};

// Records every request and answers questions from a queue (false when the queue is empty).
class RecordingPresenter : public DialogPresenter {
public:
    struct Message {
        QString title;
        QString text;
        bool errorIcon = false;
        bool warningIcon = false;
        std::optional<QString> closeLabel;
    };
    std::vector<Message> messages;
    std::vector<QString> questions;
    std::vector<std::optional<bool>> answers;

    QCoro::Task<> showMessage(QString title, QString text, bool showErrorIcon, bool showWarningIcon,
                              std::optional<QString> closeLabel = std::nullopt) override
    {
        if (showErrorIcon)
            showWarningIcon = false;
        messages.push_back({title, text, showErrorIcon, showWarningIcon, closeLabel});
        co_return;
    }
    QCoro::Task<std::optional<bool>> askYesNoCancel(QString title, QString question,
                                                    bool showCancel = false) override
    {
        questions.push_back(title + QStringLiteral(": ") + question);
        std::optional<bool> answer = false;
        if (!answers.empty()) {
            answer = answers.front();
            answers.erase(answers.begin());
        }
        co_return answer;
    }
};

} // namespace brelo::core
