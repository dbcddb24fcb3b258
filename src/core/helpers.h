#pragma once
// Conversions every model, screen and store shares: date-times for the server, Jalali texts for the
// user, numbers grouped by thousands, UTF-8 and Base64.
#include "core/json.h"
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <optional>

namespace brelo::core {

// Every number and date text uses en_US, so digits are ASCII whatever the UI language.
const QLocale &numberLocale();

// "yyyy-MM-dd HH:mm:ss.000" (sub-seconds dropped), or with asShortText "yyyy-MM-dd HH:mm".
std::optional<QString> dateTimeForJson(const std::optional<QDateTime> &value, bool asShortText = false);
// A date-time to the second from a date-time text (ISO 8601 date, optional time after "T" or a blank,
// optional fraction and zone; the wall-clock digits are kept). Otherwise nullopt with allowNone,
// else the current time to the second.
std::optional<QDateTime> toDateTime(const Json &value, bool allowNone);
std::optional<QDateTime> toDateTime(const std::optional<QDateTime> &value, bool allowNone);
QDateTime toSecond(const QDateTime &value);
QDateTime nowToSecond();

// Jalali "Y/MM/DD" and with time "Y/MM/DD - HH:mm", ASCII digits; "" for none.
QString toJalaliText(const std::optional<QDateTime> &value, bool withTime = false);

// A Jalali date with its time of day.
struct JalaliDateTime {
    int year = 1400;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const JalaliDateTime &) const = default;
};
// Today's Jalali date (and time) from the local clock.
JalaliDateTime jalaliToday();
JalaliDateTime jalaliFromDateTime(const QDateTime &value);
// nullopt when the parts are not a Jalali date.
std::optional<QDateTime> dateTimeFromJalali(const JalaliDateTime &value);

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits become ASCII; all else stays.
QString normalizePersianDigits(const QString &text);

// fixed: a value with a fraction shows exactly decimalCount decimals ("0.00"), others none ("0").
// Not fixed: up to decimalCount decimals, trailing zeros dropped ("#.###"). No grouping, en_US.
QString formatDecimal(double value, bool fixed, int decimalCount = 3);

// "#,###" in en_US: "," between groups, leading "-", no fraction; "0" for none.
QString formatThousands(std::optional<double> value);
QString formatThousands(qint64 value);

// UTF-8 bytes of a text; a lone surrogate is an error (std::invalid_argument), not replaced.
QByteArray encodeUtf8(const QString &text);
// Strict standard Base64; nullopt for text that is not Base64.
std::optional<QByteArray> decodeBase64(const QString &text);

} // namespace brelo::core

Q_DECLARE_METATYPE(brelo::core::JalaliDateTime)
