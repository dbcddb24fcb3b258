#pragma once
// Conversions every model, screen and store shares: date-times for the server, Jalali texts for the
// user, numbers grouped by thousands, UTF-8 and Base64.
#include "core/json.h"
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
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

// "#,###" in en_US: "," between groups, leading "-", no fraction; "0" for none.
QString formatThousands(std::optional<double> value);
QString formatThousands(qint64 value);

// UTF-8 bytes of a text; a lone surrogate is an error (std::invalid_argument), not replaced.
QByteArray encodeUtf8(const QString &text);
// Strict standard Base64; nullopt for text that is not Base64.
std::optional<QByteArray> decodeBase64(const QString &text);

} // namespace brelo::core
