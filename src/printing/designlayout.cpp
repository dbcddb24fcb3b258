/*
 * Turns a print design and one job's data into a flat list of elements to draw. buildDesignLayout
 * drives the work: it takes the design kind by kind, lets the helpers above it fill in data where
 * the kind needs any, and copies each result into a placed element. A field name such as
 * "i|payable" is split into a source letter and a member, and the member is found in a caption
 * table whose row number doubles as the enum value. Store data is read from the shared cache in
 * net; only the image step fetches it, so callers that need store fields filled must have it held
 * beforehand.
 */
#include "printing/designlayout.h"

#include "core/helpers.h"
#include "core/language.h"
#include "core/modelread.h"
#include "core/servertexts.h"
#include "net/sharedcalls.h"

#include <array>
#include <cmath>

namespace brelo::printing {

namespace {

struct Caption {
    const char *member;
    const char *fa;
    const char *en;
};

// Rows stand in enum order, because lookups turn a row number into the enum value and back: "site"
// is row 3 and SalesRoomInfoModelFields::site is 3. Moving a row without moving the enum member
// would pair captions with the wrong values, and the compiler would not notice.
constexpr std::array<Caption, 11> storeCaptions{{
    {"name", "نام فروشگاه", "Store name"},
    {"phone", "تلفن ثابت", "Phone"},
    {"cellPhone", "تلفن همراه", "Cell Phone"},
    {"site", "وب سایت", "Website"},
    {"email", "پست الکترونیکی", "Email"},
    {"identityCode", "کد ملی / شناسه ملی", "Identity Code"},
    {"instagram", "اینستاگرام", "Instagram"},
    {"whatsApp", "واتس اپ", "WhatsApp"},
    {"address", "آدرس", "Address"},
    {"logo", "لوگوی فروشگاه", "Store logo"},
    {"infoBarCode", "بارکد اطلاعات فروشگاه", "Store information QR Code"},
}};

// Kept in the order of InvoiceFields; payable is 5 in both. The member text is also the JSON key
// that documentValue looks up, so changing it here changes which value is read.
constexpr std::array<Caption, 14> invoiceCaptions{{
    {"docNumber", "شماره سند", "Document Number"},
    {"invoiceNumber", "شماره فاکتور", "Invoice Number"},
    {"totalDiscount", "جمع تخفیف", "Total Discount"},
    {"totalTax", "جمع ارزش افزوده", "Total Tax"},
    {"totalItems", "تعداد اقلام", "Total Quantity"},
    {"payable", "قابل پرداخت", "Payable"},
    {"totalPrice", "مبلغ کل", "Total Amount"},
    {"yourProfit", "سود شما از این خرید", "Your Profit from this Purchase"},
    {"totalPriceBeforeDiscount", "مبلغ کل قبل از تخفیف", "Total amount before discount"},
    {"paymentMethod", "نحوه تسویه حساب", "Payment Method"},
    {"description", "توضیحات", "Description"},
    {"username", "کاربر", "User"},
    {"regDate", "تاریخ ثبت", "Registration Date"},
    {"kioskHallName", "نام سالن", "Kiosk Hall Name"},
}};

// Kept in the order of PartnerFields; accountBalance is 9 in both.
constexpr std::array<Caption, 11> partnerCaptions{{
    {"fullName", "طرف تجاری", "Counterparty"},
    {"idCode", "کد ملی", "National ID"},
    {"phone", "تلفن ثابت", "Phone"},
    {"cellPhone1", "تلفن همراه 1", "Cell Phone 1"},
    {"cellPhone2", "تلفن همراه 2", "Cell Phone 2"},
    {"cardNumber", "شماره کارت", "Card Number"},
    {"accountNumber", "شماره حساب", "Account Number"},
    {"shebaNumber", "شماره شبا", "Sheba Number"},
    {"address", "آدرس", "Address"},
    {"accountBalance", "مانده حساب", "Account Balance"},
    {"accountBalanceWithThisInvoice", "مانده حساب با احتساب فاکتورهای قطعی نشده",
     "Account balance including unfinalized invoices"},
}};

// Fits only enums numbered from 0 without gaps, since the row found is cast straight to the enum.
// The comparison is case-sensitive: "payable" gives InvoiceFields(5), "Payable" gives none.
template <typename E, size_t N>
std::optional<E> memberFromName(const std::array<Caption, N> &table, const QString &name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == QLatin1String(table[i].member))
            return E(i);
    return std::nullopt;
}

// The index is not checked, so callers must pass a value of the enum that belongs to the table.
template <size_t N>
QString captionOf(const std::array<Caption, N> &table, size_t index)
{
    return core::pick(QString::fromUtf8(table[index].fa), QString::fromUtf8(table[index].en));
}

// There is no default branch: a number outside the enum falls out of the switch and reads as none.
std::optional<QString> storeMember(const core::StoreInfo &s, SalesRoomInfoModelFields field)
{
    using F = SalesRoomInfoModelFields;
    switch (field) {
    case F::name: return s.name;
    case F::phone: return s.phone;
    case F::cellPhone: return s.cellPhone;
    case F::site: return s.site;
    case F::email: return s.email;
    case F::identityCode: return s.identityCode;
    case F::instagram: return s.instagram;
    case F::whatsApp: return s.whatsApp;
    case F::address: return s.address;
    case F::logo: return s.logo;
    case F::infoBarCode: return s.infoBarCode;
    }
    return std::nullopt;
}

bool isSet(const std::optional<bool> &flag) { return flag.value_or(false); }

// A value's text: texts as they are, numbers as JSON writes them; "" for null.
QString valueText(const core::Json &value) { return value.is_null() ? QString() : core::textForm(value); }

// Looks the member up under its own name and formats it by the field's value type: "m" as money,
// "d" as a date, and other types as plain text.
QString documentValue(const DocumentValues &values, InvoiceFields member, const core::DesignFieldElement &field)
{
    // Static, so that the reference below can stand for a missing key without copying the JSON
    // value.
    static const core::Json null;
    const std::string key = fieldName(member).toStdString();
    const auto it = values.is_object() ? values.find(key) : values.end();
    const core::Json &value = values.is_object() && it != values.end() ? *it : null;
    // Text that gives no number counts as 0. A barcode skips the grouping, because the separators
    // would otherwise become part of the encoded data.
    if (field.valueType == QLatin1String("m") && !isSet(field.isBarcode))
        return core::formatThousands(std::optional<double>(core::decimalFromText(valueText(value)).value_or(0.0)));
    // Unlike money, a date is converted for barcodes as well.
    if (field.valueType == QLatin1String("d"))
        return core::toJalaliText(core::toDateTime(value, true), true);
    return valueText(value);
}

// Fills in the caption and value of one field. The result in placed stays false when the name is
// too short, the source letter is unknown or the member is not in its table, and the caller then
// leaves the field out.
void resolveField(core::DesignFieldElement &field, const LayoutData &data, bool sampleMode, bool &placed)
{
    placed = false;
    if (field.fieldName.size() < 2)
        return;
    // For "i|payable" the source is 'i' and the member is "payable". The character between them is
    // skipped without being looked at.
    const QChar source = field.fieldName.at(0);
    const QString member = field.fieldName.mid(2);
    if (source == QLatin1Char('s')) {
        const auto m = storeFieldFromName(member);
        if (!m)
            return;
        field.title = fieldCaption(*m);
        field.value = storeFieldText(*m);
        if (sampleMode && field.value && field.value->isEmpty())
            field.value.reset();
    } else if (source == QLatin1Char('i')) {
        const auto m = invoiceFieldFromName(member);
        if (!m)
            return;
        field.title = fieldCaption(*m);
        // Without document values the field still gets its caption and keeps the value the design
        // came with.
        if (data.values)
            field.value = documentValue(*data.values, *m, field);
    } else if (source == QLatin1Char('p')) {
        const auto m = partnerFieldFromName(member);
        if (!m)
            return;
        field.title = fieldCaption(*m);
        // A partner member that is none becomes an empty text. The value is then set, so
        // fieldValueText does not replace it with a sample.
        if (data.customer)
            field.value = partnerFieldValue(*data.customer, *m).value_or(QString());
    } else {
        return;
    }
    placed = true;
}

// Finds the attribute by the element's id, with "goodName" standing for the item's own name. An
// unknown id gives an empty text, which textElementView later shows as "...".
QString attributeText(const core::DesignTextElement &element, const core::KioskGood &good)
{
    const QString key = element.atbId.value_or(QString());
    if (key == QLatin1String("goodName"))
        return good.goodName;
    const core::AttributeDefinition *attribute = core::findAttribute(good, key);
    if (!attribute)
        return {};
    const QString text = valueText(attribute->value);
    // Only prices are grouped by thousands, and not in a barcode, which has to carry the bare
    // digits.
    if (!attribute->isPrice || isSet(element.isBarcode))
        return text;
    // Whole prices are formatted without passing through double; others take the line below, where
    // unreadable text ends up as 0.
    if (const auto whole = core::integerFromText(text))
        return core::formatThousands(*whole);
    return core::formatThousands(std::optional<double>(core::decimalFromText(text).value_or(0.0)));
}

// Stands in for attributeText when there is no goods item: the element shows the attribute's name
// instead of its value, or "..." when no definition has its id.
QString attributeName(const core::DesignTextElement &element, const std::vector<core::AttributeDefinition> &definitions)
{
    const QString key = element.atbId.value_or(QString());
    if (key == QLatin1String("goodName"))
        return core::pick(QStringLiteral("نام کالا"), QStringLiteral("Product Name"));
    for (const auto &d : definitions)
        if (d.id && *d.id == key)
            return core::fieldDisplayName(d.name);
    return core::fieldDisplayName(QStringLiteral("..."));
}

// A missing or null price reads as "0". As the second price this makes priceDifferenceText answer
// "0 %"; as the first it counts as a real price of 0, a difference of -100 percent.
QString goodValueText(const core::KioskGood &good, const QString &key)
{
    const core::AttributeDefinition *attribute = core::findAttribute(good, key);
    if (!attribute || attribute->value.is_null())
        return QStringLiteral("0");
    return core::textForm(attribute->value);
}

// Missing, undecodable and empty data all come out as none, so ImageItem has one case to handle
// and draws its picture mark.
std::optional<QByteArray> decodedImage(const std::optional<QString> &base64)
{
    if (!base64)
        return std::nullopt;
    auto bytes = core::decodeBase64(*base64);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<SalesRoomInfoModelFields> storeFieldFromName(const QString &name)
{
    return memberFromName<SalesRoomInfoModelFields>(storeCaptions, name);
}
std::optional<InvoiceFields> invoiceFieldFromName(const QString &name)
{
    return memberFromName<InvoiceFields>(invoiceCaptions, name);
}
std::optional<PartnerFields> partnerFieldFromName(const QString &name)
{
    return memberFromName<PartnerFields>(partnerCaptions, name);
}
// The enum value is used directly as the row number, which relies on the table order described
// above. The same holds for the captions below.
QString fieldName(InvoiceFields field) { return QString::fromLatin1(invoiceCaptions[size_t(field)].member); }
QString fieldCaption(SalesRoomInfoModelFields field) { return captionOf(storeCaptions, size_t(field)); }
QString fieldCaption(InvoiceFields field) { return captionOf(invoiceCaptions, size_t(field)); }
QString fieldCaption(PartnerFields field) { return captionOf(partnerCaptions, size_t(field)); }

std::optional<QString> partnerFieldValue(const core::Partner &p, PartnerFields field)
{
    using F = PartnerFields;
    switch (field) {
    case F::fullName: return p.fullName;
    case F::idCode: return p.idCode;
    case F::phone: return p.phone;
    case F::cellPhone1: return p.cellPhone1;
    case F::cellPhone2: return p.cellPhone2;
    case F::cardNumber: return p.cardNumber;
    case F::accountNumber: return p.accountNumber;
    case F::shebaNumber: return p.shebaNumber;
    case F::address: return p.address;
    case F::accountBalance: return core::formatThousands(std::optional<double>(p.accountBalance));
    // Kept apart from the plain balance because this one is optional: none must stay none here and
    // not turn into a formatted 0.
    case F::accountBalanceWithThisInvoice:
        if (!p.accountBalanceWithThisInvoice)
            return std::nullopt;
        return core::formatThousands(p.accountBalanceWithThisInvoice);
    }
    return std::nullopt;
}

std::optional<QString> storeFieldText(SalesRoomInfoModelFields field)
{
    const auto &cache = net::storeInfoCache();
    if (!cache)
        return std::nullopt;
    return storeMember(*cache, field);
}

QCoro::Task<core::StoreInfo> fetchStoreInfoOnce()
{
    if (!net::storeInfoCache())
        co_await net::fetchSalesroomInfo();
    // Read again after the wait, since the fetch may have filled the cache or left it empty.
    const auto &cache = net::storeInfoCache();
    co_return cache ? *cache : core::emptyStoreInfo();
}

QSizeF designPageSize(const core::PrintDesign &design)
{
    return {core::millimetresToPoints(design.paperW), core::millimetresToPoints(design.paperH)};
}

QString priceDifferenceText(const QString &price1, const QString &price2)
{
    const auto p1 = core::decimalFromText(price1);
    const auto p2 = core::decimalFromText(price2);
    // Written as a negated "greater than" so that a NaN is refused along with zero and negative
    // prices; past this point the division has a positive divisor.
    if (!p1 || !p2 || !(*p2 > 0))
        return QStringLiteral("0 %");
    // Rounded up to a whole percent: 10050 against 10000 gives 50 × 100 / 10000 = 0.5, shown as 1.
    const double percent = std::ceil((*p1 - *p2) * 100.0 / *p2);
    return core::formatDecimal(percent, false, 3) + QStringLiteral(" %");
}

// The parameters are taken by value because this is a coroutine: its frame keeps its own copies
// while the image step waits, whereas references could outlive what they point to.
QCoro::Task<std::vector<DesignPlacedElement>> buildDesignLayout(
    std::optional<std::vector<core::AttributeDefinition>> attributeDefinitions,
    std::shared_ptr<core::PrintDesign> design, bool sampleMode, QString languageCode, LayoutData data)
{
    // Checked before anything is written into the design. The exception reaches the caller when it
    // awaits the task.
    if (data.values && !data.values->is_object())
        throw std::invalid_argument("the document values are not a map");
    std::vector<DesignPlacedElement> placed;
    const QSizeF pageSize = designPageSize(*design);
    int nextKey = 0;
    // Adds an element with the parts common to all kinds; keys count up from 1. The returned
    // reference holds only until the next call, as the vector may move its elements when it grows,
    // so each use fills its record at once.
    auto place = [&](core::WidgetType kind) -> DesignPlacedElement & {
        DesignPlacedElement &e = placed.emplace_back();
        e.languageCode = languageCode;
        e.sampleMode = sampleMode;
        e.viewKey = ++nextKey;
        e.pageSize = pageSize;
        e.kind = kind;
        e.design = design;
        return e;
    };

    if (design->fieldFields) {
        for (core::DesignFieldElement &field : *design->fieldFields) {
            bool resolved = false;
            resolveField(field, data, sampleMode, resolved);
            // Copied after resolving, so the placed element carries the caption and value just
            // written.
            if (resolved)
                place(core::WidgetType::field).field = field;
        }
    }
    if (design->textFields)
        for (const core::DesignTextElement &text : *design->textFields)
            place(core::WidgetType::text).text = text;
    if (design->atbFields) {
        for (core::DesignTextElement &atb : *design->atbFields) {
            // The goods item wins over the definitions. With neither, the text stored in the
            // design stays.
            if (data.goodsItem)
                atb.text = attributeText(atb, *data.goodsItem);
            else if (attributeDefinitions)
                atb.text = attributeName(atb, *attributeDefinitions);
            place(core::WidgetType::atb).atb = core::copyDesignTextElement(atb, true);
        }
    }
    if (design->differencePricePercentage) {
        core::DesignTextElement &difference = *design->differencePricePercentage;
        // Set first, so it stands when the goods item or one of the two price ids is absent.
        difference.text = QStringLiteral("0 %");
        if (data.goodsItem && design->price1 && design->price2)
            difference.text = priceDifferenceText(goodValueText(*data.goodsItem, *design->price1),
                                                  goodValueText(*data.goodsItem, *design->price2));
        place(core::WidgetType::differencePricePercentage).difference = core::copyDesignTextElement(difference, false);
    }
    if (design->imageFields) {
        // Awaited once before the loop, for any design with an image list, even if no image in it
        // shows store data.
        const core::StoreInfo store = co_await fetchStoreInfoOnce();
        for (core::DesignImageElement &image : *design->imageFields) {
            // The store logo wins if both flags are set; an image with neither flag uses its own
            // data.
            const std::optional<QString> &source =
                image.isStoreLogo ? store.logo : image.isStoreBarcodeInfo ? store.infoBarCode : image.image;
            image.imageSource = decodedImage(source);
            place(core::WidgetType::image).image = image;
        }
    }
    if (design->lineFields)
        for (const core::DesignLineElement &line : *design->lineFields)
            place(line.horizontal ? core::WidgetType::horizontalLine : core::WidgetType::verticalLine).line = line;
    if (design->rectangleFields)
        for (const core::DesignRectangleElement &rectangle : *design->rectangleFields)
            place(core::WidgetType::rectangle).rectangle = rectangle;
    if (design->table)
        place(core::WidgetType::table).table = *design->table;
    co_return placed;
}

} // namespace brelo::printing
