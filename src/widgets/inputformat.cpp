#include "widgets/inputformat.h"
#include "core/helpers.h"
#include <QLocale>
#include <cmath>

namespace brelo::widgets {

EditValue applyFormatters(const InputFormatters &formatters, const EditValue &oldValue,
                          const EditValue &newValue)
{
    EditValue value = newValue;
    for (const auto &formatter : formatters)
        value = formatter(oldValue, value);
    return value;
}

namespace {

// Groups a digit string by threes from the right without reading it into an integer, so no
// length overflows; leading zeros go as an integer reading would drop them.
QString groupDigits(QString digits)
{
    int firstNonZero = 0;
    while (firstNonZero < digits.size() - 1 && digits[firstNonZero] == QLatin1Char('0'))
        ++firstNonZero;
    digits = digits.mid(firstNonZero);
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

} // namespace

InputFormatter priceInputFormatter()
{
    return [](const EditValue &, const EditValue &newValue) {
        QString rest;
        for (QChar c : newValue.text)
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
                rest += c;
        if (rest.isEmpty())
            return EditValue{};
        QString result;
        if (rest.contains(QLatin1Char('.'))) {
            const QStringList pieces = rest.split(QLatin1Char('.'));
            QString integerPart = pieces.at(0).isEmpty() ? QStringLiteral("0") : pieces.at(0);
            const QString decimals = pieces.size() > 1 ? pieces.at(1).left(2) : QString();
            result = groupDigits(integerPart) + QLatin1Char('.') + decimals;
        } else {
            result = groupDigits(rest);
        }
        return EditValue::caretAtEnd(result);
    };
}

InputFormatter integerInputFormatter(bool allowNegative)
{
    const QRegularExpression pattern(allowNegative ? QStringLiteral("^-?\\d*$") : QStringLiteral("^\\d*$"));
    return [pattern](const EditValue &oldValue, const EditValue &newValue) {
        if (pattern.match(newValue.text).hasMatch())
            return EditValue::caretAtEnd(newValue.text);
        return oldValue;
    };
}

InputFormatter decimalInputFormatter(int maxDecimals)
{
    const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d*$"));
    return [pattern, maxDecimals](const EditValue &oldValue, const EditValue &newValue) {
        if (!pattern.match(newValue.text).hasMatch())
            return oldValue;
        const qsizetype point = newValue.text.indexOf(QLatin1Char('.'));
        if (point >= 0 && newValue.text.size() - point - 1 > maxDecimals)
            return oldValue;
        return newValue;
    };
}

InputFormatter plainTextFormatter()
{
    static const QRegularExpression refused(QStringLiteral("[/\\\\\"'|]"));
    return [](const EditValue &, const EditValue &newValue) {
        // Removing characters before the caret moves the caret back by as many.
        auto cleanedPos = [&](int pos) {
            if (pos < 0)
                return pos;
            const QString before = newValue.text.left(pos);
            return int(QString(before).remove(refused).size());
        };
        EditValue out{QString(newValue.text).remove(refused), cleanedPos(newValue.selStart),
                      cleanedPos(newValue.selEnd)};
        return out;
    };
}

InputFormatter allowedCharactersFormatter(const QRegularExpression &allowedCharacter)
{
    return [allowedCharacter](const EditValue &oldValue, const EditValue &newValue) {
        for (QChar c : newValue.text)
            if (!allowedCharacter.match(QString(c)).hasMatch())
                return oldValue;
        return newValue;
    };
}

InputFormatter maxLengthFormatter(int maxLength)
{
    return [maxLength](const EditValue &oldValue, const EditValue &newValue) {
        if (maxLength > 0 && newValue.text.size() > maxLength && newValue.text.size() > oldValue.text.size())
            return oldValue;
        return newValue;
    };
}

InputFormatter digitNormalizingFormatter()
{
    return [](const EditValue &, const EditValue &newValue) {
        EditValue out = newValue;
        out.text = normalizePersianDigits(newValue.text);
        return out;
    };
}

} // namespace brelo::widgets
