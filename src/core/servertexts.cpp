/*
 * Turns names, amounts and waiting times that come from the server into display text in Persian or
 * English. The functions are independent and keep no state: each takes its language as an argument
 * and builds a new string. Goods attributes are looked up in a constant table, which is consulted
 * for Persian only, because the server's names are already English.
 */
#include "core/servertexts.h"

#include "core/helpers.h"

#include <QStringList>

namespace brelo::core {

namespace {
struct NamePair {
    const char *en;
    const char *fa; // UTF-8
};

// The built-in attributes' English names, compared without regard to case; the first match wins.
constexpr NamePair builtInAttributeNames[] = {
    {"Good Code", "کد کالا"},
    {"Sale Price", "قیمت فروشگاه"},
    {"Price on the Item", "قیمت روی کالا"},
    {"Main Unit", "واحد شمارش کالا"},
    {"Negative Balance", "عدم کنترل موجودی"},
    {"Order Limit", "حد سفارش"},
    {"Order Point", "نقطه سفارش"},
    {"Tax", "مالیات بر ارزش افزوده"},
    {"Last Purchase Price", "آخرین قیمت خرید"},
    {"Latest Purchase Price with Discount", "آخرین قیمت خرید با تخفیف"},
    {"Last Purchase Price Avg", "میانگین قیمت خرید"},
    {"Last Selling Price", "آخرین قیمت فروش"},
    {"Last Supplier", "آخرین تامین کننده"},
    {"kilo", "کیلو"},
    {"number", "عدد"},
};
} // namespace

QString fieldDisplayName(const QString &name, Language language)
{
    const bool fa = language == Language::Persian;
    // These special names are matched exactly, case included, and before the language test,
    // because English shows a different text for them as well.
    if (name == QLatin1String("goodName") || name == QLatin1String("|goodName"))
        return fa ? QStringLiteral("نام کالا") : QStringLiteral("Product Name");
    if (name == QLatin1String("|allItems"))
        return fa ? QStringLiteral("همه کالاها") : QStringLiteral("All Items");
    if (name == QLatin1String("|inventory"))
        return fa ? QStringLiteral("موجودی") : QStringLiteral("Inventory");
    // Attribute names are already English, so the table is needed only for Persian.
    if (!fa)
        return name;
    // Both sides are lowered, so "TAX" and "tax" each find the entry "Tax". A name that merely
    // contains an entry, such as "Tax 2", does not match and comes back as it was.
    const QString lower = name.toLower();
    for (const NamePair &pair : builtInAttributeNames) {
        if (lower == QString::fromLatin1(pair.en).toLower())
            return QString::fromUtf8(pair.fa);
    }
    return name;
}

QString bankPaymentText(double amount, const QString &bankName, const QString &currencyWord,
                        Language language)
{
    // Holds at most one part here. When the amount is 0 or less the list stays empty and join
    // gives "".
    QStringList parts;
    if (amount > 0) {
        // The grouped number is built once, since the two languages differ only in word order and
        // in the word for bank.
        const QString grouped = formatThousands(std::optional<double>(amount));
        if (language == Language::Persian)
            parts << grouped + QLatin1Char(' ') + currencyWord + QStringLiteral(" بانک ") + bankName;
        else
            parts << QStringLiteral("Bank ") + bankName + QStringLiteral(": ") + grouped + QLatin1Char(' ')
                    + currencyWord;
    }
    return parts.join(QLatin1Char('|'));
}

// Shows seconds up to 59 and minutes from 60 on. For example 59 gives "59 seconds", 60 gives 60 /
// 60 + 0 = "1 minute", and 61 gives 1 + 1 = "2 minutes", so the user is not told to come back too
// early.
QString loginLockoutMessage(qint64 seconds, Language language)
{
    // Whole minutes, rounded up, without overflowing near the largest count.
    const qint64 minutes = seconds / 60 + (seconds % 60 > 0 ? 1 : 0);
    if (language == Language::Persian) {
        // U+200C keeps "تلاش" and "های" apart without a space.
        const QString opening = QStringLiteral("تعداد تلاش\u200Cهای ناموفق بیش از حد مجاز است. لطفاً ");
        // Persian keeps the noun singular after a number, so there is no plural case as in the
        // English branch.
        if (seconds > 59)
            return opening + QString::number(minutes) + QStringLiteral(" دقیقه دیگر دوباره تلاش کنید.");
        return opening + QString::number(seconds) + QStringLiteral(" ثانیه دیگر دوباره تلاش کنید.");
    }
    const QString opening = QStringLiteral("Too many unsuccessful login attempts. Please try again in ");
    // The singular is reached only at exactly 60 seconds, because 61 already rounds up to 2.
    if (seconds > 59)
        return opening + QString::number(minutes) + QStringLiteral(" minute") + (minutes == 1 ? "" : "s") + QLatin1Char('.');
    return opening + QString::number(seconds) + QStringLiteral(" second") + (seconds == 1 ? "" : "s")
        + QLatin1Char('.');
}

} // namespace brelo::core
