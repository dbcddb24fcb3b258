#pragma once
// Typed numbers and texts: Persian-digit normalisation, the decimal text of a number and the input
// formatters that fields and the touch keyboard run on every edit. No widgets here.
#include "core/helpers.h"
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <vector>

namespace brelo::widgets {

// The number helpers live in core, which printing shares without the widget kit.
using core::formatDecimal;
using core::normalizePersianDigits;

// A field's text with its selection (selStart == selEnd is a caret). Negative ends are invalid.
struct EditValue {
    QString text;
    int selStart = 0;
    int selEnd = 0;
    static EditValue caretAtEnd(const QString &text) { return {text, int(text.size()), int(text.size())}; }
    bool operator==(const EditValue &) const = default;
};

// Given the old and the proposed value, returns the value to keep (the old one to refuse).
using InputFormatter = std::function<EditValue(const EditValue &oldValue, const EditValue &newValue)>;
using InputFormatters = std::vector<InputFormatter>;

// Each formatter gets the old value and the previous formatter's result.
EditValue applyFormatters(const InputFormatters &formatters, const EditValue &oldValue,
                          const EditValue &newValue);

// Rebuilds the text as a grouped price with at most 2 decimals; never refuses.
InputFormatter priceInputFormatter();
InputFormatter integerInputFormatter(bool allowNegative);
InputFormatter decimalInputFormatter(int maxDecimals = 3);
// Removes every slash, backslash, double quote, single quote and vertical bar.
InputFormatter plainTextFormatter();
// Refuses any edit that brings in a character not matched by `allowedCharacter`.
InputFormatter allowedCharactersFormatter(const QRegularExpression &allowedCharacter);
// Refuses an edit that makes the text longer than maxLength (and longer than before).
InputFormatter maxLengthFormatter(int maxLength);
// Persian digits typed on a hardware keyboard must reach the numeric rules as ASCII digits,
// so every numeric chain starts with this one.
InputFormatter digitNormalizingFormatter();

} // namespace brelo::widgets
