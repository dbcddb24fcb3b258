#pragma once
// The one notice the client shows when the server stops answering ("Could not connect to the
// server!"), and the latch that keeps a burst of failed requests from showing it more than once.
#include "core/dialogpresenter.h"
#include "core/language.h"
#include <qcorotask.h>

namespace brelo::core {

TextPair serverUnreachableTitle(); // "Error!" / "خطا!"
TextPair serverUnreachableText();  // "Could not connect to the server!" / "ارتباط با سرور برقرار نشد!"
// A password check that got no verdict (time-out, dropped connection, 5xx) is not a wrong password:
// "The server did not answer. Please try again." / "سرور پاسخ نداد؛ دوباره تلاش کنید."
TextPair serverDidNotAnswerText();

// The message dialog with the error icon and the two texts above, in the current language.
QCoro::Task<> showServerUnreachableNotice(DialogPresenter &presenter);

// The notice shows at most once per offline period.
class ServerUnreachableNotice {
public:
    // Whether to show now; when true the caller shows the notice and calls closed() afterwards.
    bool tryOpen();
    void closed(bool online);
    // The connection came back online, or a new attempt to reach it starts: a later failure may
    // tell again. While the notice is open the latch holds until it closes.
    void markOnline();
    bool latched() const { return latched_; }
    bool isOpen() const { return open_; }

private:
    bool latched_ = false;
    bool open_ = false;
};

} // namespace brelo::core
