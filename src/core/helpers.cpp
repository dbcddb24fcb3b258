/*
 * Converts dates, numbers and text between stored, displayed and transmitted forms. Parsed and
 * stored date-times are cut to whole seconds, and the Jalali functions share one calendar object.
 * Number output is tied to a fixed locale or written digit by digit, so the system's language does
 * not change it. Input that cannot be converted mostly gives an empty optional; toDateTime can put
 * the current time in its place, and encodeUtf8 throws.
 */
#include "core/helpers.h"

#include <QCalendar>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <stdexcept>

namespace brelo::core {

// Shared by reference; a caller that needs other number options has to change a copy, as
// formatDecimal does.
const QLocale &numberLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QDateTime toSecond(const QDateTime &value)
{
    const QTime t = value.time();
    // The result is built from the bare date and clock time and so counts as local time. The clock
    // reading is kept, not converted: 10:15:30.750 in UTC becomes 10:15:30 local.
    return QDateTime(value.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDateTime nowToSecond()
{
    return toSecond(QDateTime::currentDateTime());
}

std::optional<QString> dateTimeForJson(const std::optional<QDateTime> &value, bool asShortText)
{
    if (!value)
        return std::nullopt;
    const QDateTime copy = toSecond(*value);
    if (asShortText)
        return numberLocale().toString(copy, QStringLiteral("yyyy-MM-dd HH:mm"));
    // The milliseconds can be a fixed text because toSecond has just removed them.
    return numberLocale().toString(copy, QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(".000");
}

namespace {
// ISO 8601: date, optional time after "T" or a blank, optional fraction and zone. The calendar
// parts are kept as they stand (the zone is read but not applied).
std::optional<QDateTime> parseIsoDateTime(const QString &upper)
{
    // Separators are optional and later parts may be missing: "20240305" is midnight,
    // "2024-03-05T10" is 10:00:00, and "2024-03-05T10:15:30.5+03:30" gives 10:15:30. Only capital
    // T and Z match, so the caller passes upper-case text.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)?\s*(Z|[+-]\d\d(?::?\d\d)?)?$)"));
    const auto m = re.match(upper.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // The pattern checks only the digits' layout; 2024-02-30 or an hour of 24 passes it and is
    // rejected here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}
} // namespace

std::optional<QDateTime> toDateTime(const std::optional<QDateTime> &value, bool allowNone)
{
    // A present but invalid date-time is treated like none at all.
    if (value && value->isValid())
        return toSecond(*value);
    return allowNone ? std::nullopt : std::optional<QDateTime>(nowToSecond());
}

std::optional<QDateTime> toDateTime(const Json &value, bool allowNone)
{
    try {
        if (!value.is_null()) {
            if (auto parsed = parseIsoDateTime(textForm(value).toUpper()))
                return parsed;
        }
        return allowNone ? std::nullopt : std::optional<QDateTime>(nowToSecond());
    } catch (...) {
        return nowToSecond();
    }
}

namespace {
// Grids and reports format these for every row: digits go straight into a buffer, no QString::arg.
char16_t *putTwoDigits(char16_t *p, int n)
{
    *p++ = char16_t(u'0' + n / 10 % 10);
    *p++ = char16_t(u'0' + n % 10);
    // Returns the place behind the two digits so that calls can follow one another; 7 is written
    // as "07". The caller provides the room.
    return p;
}
} // namespace

namespace {
const QCalendar &jalaliCalendar()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}
} // namespace

JalaliDateTime jalaliFromDateTime(const QDateTime &value)
{
    const QCalendar::YearMonthDay parts = jalaliCalendar().partsFromDate(value.date());
    const QTime t = value.time();
    return {parts.year, parts.month, parts.day, t.hour(), t.minute(), t.second(), t.msec()};
}

JalaliDateTime jalaliToday()
{
    return jalaliFromDateTime(QDateTime::currentDateTime());
}

std::optional<QDateTime> dateTimeFromJalali(const JalaliDateTime &v)
{
    // A day that does not exist in that year, such as 1402/12/30, gives an invalid date and so no
    // result.
    const QDate date = jalaliCalendar().dateFromParts(v.year, v.month, v.day);
    const QTime time(v.hour, v.minute, v.second, v.millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString normalizePersianDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Both digit blocks are shifted onto ASCII: 0x06F0 is 1776, and 1776 - 1728 = 48, the code
        // of "0"; for the Arabic block 1632 - 1584 = 48. Other characters stay as they are.
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u - 1728);
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u - 1584);
    }
    return out;
}

QString formatDecimal(double value, bool fixed, int decimalCount)
{
    // A copy, because the option set next must not reach the shared locale, whose grouping
    // formatThousands relies on.
    QLocale locale = numberLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // In fixed form a whole number gets no decimals: with a count of 2, 12 gives "12" and 12.5
    // gives "12.50".
    const bool hasFraction = std::trunc(value) != value;
    if (fixed)
        return locale.toString(value, 'f', hasFraction && decimalCount > 0 ? decimalCount : 0);
    QString text = locale.toString(value, 'f', std::max(decimalCount, 0));
    // Zeros are cut only behind a decimal point, otherwise 100 would shrink to 1. With a count of
    // 3, 12.5 goes from "12.500" to "12.5".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative value can round away: -0.001 with two decimals is "-0.00", trimmed to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString toJalaliText(const std::optional<QDateTime> &value, bool withTime)
{
    if (!value || !value->isValid())
        return {};
    const QCalendar::YearMonthDay ymd = jalaliCalendar().partsFromDate(value->date());
    // Large enough for the longest case: 11 characters for an int year, 6 for month and day, and 8
    // for the separator and time.
    char16_t buffer[40];
    char16_t *p = buffer;
    const QString year = QString::number(ymd.year);
    for (QChar c : year)
        *p++ = c.unicode();
    *p++ = u'/';
    p = putTwoDigits(p, ymd.month);
    *p++ = u'/';
    p = putTwoDigits(p, ymd.day);
    if (withTime) {
        const QTime time = value->time();
        // The loop also visits the literal's terminating zero, which the test keeps out of the
        // text.
        for (char16_t c : u" - ")
            if (c)
                *p++ = c;
        p = putTwoDigits(p, time.hour());
        *p++ = u':';
        p = putTwoDigits(p, time.minute());
    }
    return QString(reinterpret_cast<const QChar *>(buffer), p - buffer);
}

QString formatThousands(qint64 value)
{
    // "#,###" in en_US: ASCII digits, "," every three, a leading "-".
    char16_t buffer[32];
    // Digits come out lowest first, so the buffer is filled from its end. 19 digits, 6 commas and
    // a sign fit into the 32 places.
    char16_t *end = buffer + std::size(buffer);
    char16_t *p = end;
    // Negating in unsigned arithmetic also works for the most negative qint64, whose magnitude no
    // qint64 can hold.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    int digits = 0;
    // The body runs at least once, so 0 gives "0". For 1234567 a comma goes in before the fourth
    // and the seventh digit from the right, giving "1,234,567".
    do {
        if (digits && digits % 3 == 0)
            *--p = u',';
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude);
    if (value < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

QString formatThousands(std::optional<double> value)
{
    const double v = value.value_or(0.0);
    // NaN and the infinities have to be caught before llround, which has no defined result for
    // them.
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // Beyond the 64-bit range llround has no answer (it gives the most negative integer), so such
    // values go through the locale's own grouping instead.
    if (std::fabs(v) >= 9.2e18)
        return numberLocale().toString(v, 'f', 0);
    // Round first so -0.4 reads "0", not "-0".
    return formatThousands(qint64(std::llround(v)));
}

QByteArray encodeUtf8(const QString &text)
{
    // Checked beforehand because toUtf8 would replace a lone surrogate without reporting it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                throw std::invalid_argument("malformed text: lone high surrogate");
            // Skips the low half of a valid pair, which the next round would otherwise take for a
            // lone one.
            ++i;
        } else if (c.isLowSurrogate()) {
            throw std::invalid_argument("malformed text: lone low surrogate");
        }
    }
    return text.toUtf8();
}

std::optional<QByteArray> decodeBase64(const QString &text)
{
    // Characters outside Latin-1 become "?", which is not in the Base64 alphabet, so they make the
    // decoding fail instead of being skipped.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace brelo::core
