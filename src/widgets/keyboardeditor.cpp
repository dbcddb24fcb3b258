#include "widgets/keyboardeditor.h"
#include <algorithm>

namespace brelo::widgets::keyboardediting {

std::optional<EditValue> insertText(const EditValue &current, const QString &text,
                                    const InputFormatters &formatters, int maxLength)
{
    if (text.isEmpty())
        return std::nullopt;
    const int n = int(current.text.size());
    int a = current.selStart, b = current.selEnd;
    if (a < 0 || b < 0)
        a = b = n;
    a = std::clamp(a, 0, n);
    b = std::clamp(b, 0, n);
    if (a > b)
        std::swap(a, b);
    EditValue proposed;
    proposed.text = current.text.left(a) + text + current.text.mid(b);
    const int caret = std::min(a + int(text.size()), int(proposed.text.size()));
    proposed.selStart = proposed.selEnd = caret;
    const EditValue result = applyFormatters(formatters, current, proposed);
    if (result == current)
        return std::nullopt;
    // A field would cut an over-long text at its tail; refuse the key instead.
    if (maxLength > 0 && result.text.size() > maxLength && result.text.size() > current.text.size())
        return std::nullopt;
    return result;
}

std::optional<EditValue> deleteBackward(const EditValue &current, const InputFormatters &formatters)
{
    if (current.selStart < 0 || current.selEnd < 0)
        return std::nullopt;
    const int n = int(current.text.size());
    int a = std::clamp(current.selStart, 0, n), b = std::clamp(current.selEnd, 0, n);
    if (a > b)
        std::swap(a, b);
    EditValue proposed;
    if (a == b) {
        if (a < 1)
            return std::nullopt;
        int from = a - 1;
        if (from > 0 && current.text.at(from).isLowSurrogate() && current.text.at(from - 1).isHighSurrogate())
            --from;
        proposed.text = current.text.left(from) + current.text.mid(a);
        proposed.selStart = proposed.selEnd = from;
    } else {
        proposed.text = current.text.left(a) + current.text.mid(b);
        proposed.selStart = proposed.selEnd = a;
    }
    return applyFormatters(formatters, current, proposed);
}

} // namespace brelo::widgets::keyboardediting
