#pragma once
// What the touch keyboard's keys do to a field's value, without any widget.
#include "widgets/inputformat.h"
#include <optional>

namespace brelo::widgets {

namespace keyboardediting {

// Replaces the selection (an invalid one means the end) by `text` and runs the formatters.
// nullopt when nothing changes (empty key text, a refusal, or a text beyond maxLength > 0).
std::optional<EditValue> insertText(const EditValue &current, const QString &text,
                                    const InputFormatters &formatters, int maxLength = 0);
// Removes the character before the caret (a whole code point) or the selected range.
// nullopt when there is nothing to remove; otherwise the formatted value.
std::optional<EditValue> deleteBackward(const EditValue &current, const InputFormatters &formatters);

} // namespace keyboardediting

} // namespace brelo::widgets
