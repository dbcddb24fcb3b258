// Reading a goods reply into models and writing a sale document, at the sizes a shop reaches. The
// reply is also read by QJsonDocument in the same run, as the yardstick for time and memory.
#include "core/goods.h"
#include "core/json.h"
#include "core/saledocument.h"

#include <QFile>
#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>

using namespace brelo::core;

namespace {
// Generates a goods reply and sale lines, then times the ways they are read and written. The reply
// is measured whole, in its two stages (parsing the text, building the goods) and against
// QJsonDocument on the same bytes. heldBy adds a memory reading for a reply ten times larger,
// taken from the C library's heap figures and from Linux's /proc. All input is built outside the
// timed loops.
constexpr int goodsCount = 1000;
constexpr int largeGoodsCount = 10000;
constexpr int attributeCount = 20;

// The order has to match the cases of attributeValue, which picks by the same remainder of 8;
// otherwise the declared type and the value would disagree. Attribute 12, for example, has
// remainder 4: a date on both sides.
const char *typeOf(int i)
{
    static const char *types[] = {"int", "decimal", "string", "boolean", "date", "list", "string", "objectId"};
    return types[i % 8];
}

// Cases 2 and 6 fall to the default, the two string types. Attribute 8 of good 5 is the number
// 150058.
Json attributeValue(int attribute, int good)
{
    switch (attribute % 8) {
    case 0: return 150000 + good * 10 + attribute;
    case 1: return 2.5 + good;
    case 3: return good % 2 == 0;
    case 4: return "2024-03-20 10:05:00";
    case 5: return Json::array({"S", "M", "L"});
    case 7: return "66c9d8bbdd64788ffa000456";
    default: return "value " + std::to_string(good) + " of attribute " + std::to_string(attribute);
    }
}

// {"atbs": [...], "goods": [...]} as "Good/getGoodByIDs" answers.
QByteArray goodsReply(int goodsCount = goodsCount)
{
    Json atbs = Json::array();
    for (int a = 0; a < attributeCount; ++a)
        atbs.push_back({{"groupId", "66c9d8bbdd64788ffa0000aa"}, {"id", "atb|" + std::to_string(1000 + a)},
                        {"name", "Attribute " + std::to_string(a)}, {"dataType", typeOf(a)},
                        {"allowShowToUser", true}, {"isPrice", a % 8 == 0}, {"ref", Json::array()}});
    Json goods = Json::array();
    for (int g = 0; g < goodsCount; ++g) {
        // Room for the 24 hex digits of an object id and the closing null: 18 fixed digits and six
        // from g. The mask holds g to six digits, so good 255 ends in 0000ff.
        char id[25];
        std::snprintf(id, sizeof id, "66c9d8bbdd64788ffa%06x", unsigned(g) & 0xFFFFFFu);
        Json good = {{"_id", id}, {"groupID", "66c9d8bbdd64788ffa0000aa"}, {"goodName", "Good number " + std::to_string(g)},
                     {"regDate", "2024-03-20 10:05:00"}};
        for (int a = 0; a < attributeCount; ++a)
            good["atb|" + std::to_string(1000 + a)] = attributeValue(a, g);
        good["ware|66c9d8bbdd64788ffa011639"] = g % 17;
        good["ware|66c9d8bbdd64788ffa011640"] = 2.5;
        good["priceList"] = Json::array({{{"_id", id}, {"price1", 1000}, {"price2", nullptr}, {"state", 0},
                                          {"regDate", "2024-01-01"}, {"userId", "66c9d8bbdd64788ffa000456"}}});
        good["priceFormula"] = Json::array({{{"from", 1}, {"to", 5}, {"price", 900}}});
        goods.push_back(std::move(good));
    }
    return safeJsonEncodeBytes(Json{{"atbs", std::move(atbs)}, {"goods", std::move(goods)}});
}

// Takes the reply as const and so leaves it whole, which lets one parsed reply serve every pass.
std::vector<KioskGood> readGoods(const Json &reply)
{
    const auto definitions = attributeDefinitionsFromJson(reply.at("atbs"));
    return kioskGoodsFromJson(reply.at("goods"), definitions);
}

// As "Good/getGoodByIDs" reads its reply: once, so the values move into the goods.
std::vector<KioskGood> takeGoods(Json &reply)
{
    const auto definitions = attributeDefinitionsFromJson(reply.at("atbs"));
    return kioskGoodsFromJson(std::move(reply.at("goods")), definitions);
}

void BM_ReadGoodsReply(benchmark::State &state)
{
    const QByteArray bytes = goodsReply();
    for (auto _ : state) {
        // Parsed anew in each pass because takeGoods moves the goods out of the reply. Both
        // results are also destroyed inside the loop, so freeing them is part of the time.
        auto reply = parseJson(bytes);
        auto goods = takeGoods(*reply);
        benchmark::DoNotOptimize(goods);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB, parse and read");
}
BENCHMARK(BM_ReadGoodsReply)->Unit(benchmark::kMillisecond);

void BM_ReadGoodsModels(benchmark::State &state)
{
    const Json reply = *parseJson(goodsReply());
    for (auto _ : state) {
        auto goods = readGoods(reply);
        benchmark::DoNotOptimize(goods);
    }
    state.SetLabel("read only, already parsed");
}
BENCHMARK(BM_ReadGoodsModels)->Unit(benchmark::kMillisecond);

void BM_ParseGoodsReply(benchmark::State &state)
{
    const QByteArray bytes = goodsReply();
    for (auto _ : state) {
        auto reply = parseJson(bytes);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetLabel("parseJson only");
}
BENCHMARK(BM_ParseGoodsReply)->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentGoodsReply(benchmark::State &state)
{
    const QByteArray bytes = goodsReply();
    for (auto _ : state) {
        auto document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetLabel("QJsonDocument::fromJson of the same bytes");
}
BENCHMARK(BM_QJsonDocumentGoodsReply)->Unit(benchmark::kMillisecond);

// The memory a parsed reply of 10,000 goods holds while it is kept (heap in use), and the most the
// process grew while parsing it (resident peak), by each parser.
size_t heapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

// `field` has to include the colon. From a line such as "VmRSS:   1234 kB" the name is cut off,
// the rest trimmed and its first word read, giving 1234. A file that cannot be opened or a field
// that is not found gives 0.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// On Linux, writing 5 here sets the peak (VmHWM) back to the present resident size. Without it the
// reading would still hold the highest point of earlier passes or of building the reply.
void resetResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

template <typename Parse>
void heldBy(benchmark::State &state, Parse parse)
{
    const QByteArray bytes = goodsReply(largeGoodsCount);
    size_t held = 0;
    long peakKb = 0;
    for (auto _ : state) {
        // Returns free heap pages to the system first. Otherwise the parser could fill memory that
        // is already resident, and its growth would not show.
        malloc_trim(0);
        const size_t before = heapInUse();
        resetResidentPeak();
        const long residentBefore = statusKb("VmRSS:");
        auto parsed = parse(bytes);
        // Read while `parsed` is still alive, so this is what the result keeps; whatever the
        // parser freed on the way shows only in the peak. Each pass overwrites both figures, and
        // the last one is reported.
        held = heapInUse() - before;
        peakKb = statusKb("VmHWM:") - residentBefore;
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["held_MB"] = double(held) / 1e6;
    state.counters["peak_MB"] = double(peakKb) / 1e3;
    state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB of text");
}

void BM_HeldByParseJson10k(benchmark::State &state) { heldBy(state, [](const QByteArray &b) { return parseJson(b); }); }
BENCHMARK(BM_HeldByParseJson10k)->Unit(benchmark::kMillisecond)->Iterations(3);

// As the REST client hands a reply over: its buffer has room past the end, so it is read in place.
void BM_HeldByParseJson10kInPlace(benchmark::State &state)
{
    heldBy(state, [](const QByteArray &b) {
        // Made in the first pass and then reused. That pass also counts the making of the copy,
        // but the figures reported come from the third.
        static QByteArray roomy;
        if (roomy.isEmpty()) {
            // Reserved before the append, which then fits without a new allocation and leaves the
            // extra 64 bytes behind the text.
            roomy.reserve(b.size() + 64);
            roomy.append(b);
        }
        return parseJson(roomy);
    });
}
BENCHMARK(BM_HeldByParseJson10kInPlace)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HeldByQJsonDocument10k(benchmark::State &state)
{
    heldBy(state, [](const QByteArray &b) { return QJsonDocument::fromJson(b); });
}
BENCHMARK(BM_HeldByQJsonDocument10k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The lines as the basket writes them: 19 keys each.
std::vector<Json> saleLines(int count)
{
    std::vector<Json> lines;
    for (int i = 0; i < count; ++i) {
        const std::string id = ObjectId::generate().toHex().toStdString();
        // The amounts agree with each other: 2 × 150000 plus 13500 tax is 313500.
        lines.push_back({{"_id", id}, {"headerID", id}, {"goodGroupID", "66c9d8bbdd64788ffa0000aa"}, {"goodID", id},
                         {"unitPrice", 150000}, {"count", 2.0}, {"discount", 0}, {"tax", 13500}, {"totalPrice", 313500},
                         {"profit", 0}, {"isFinalProfit", false}, {"costPrice", 0}, {"profitUnitPrice", 0},
                         {"profitSourceDocID", nullptr}, {"inventoryEffectDate", nullptr}, {"finalizedReturnedCount", 0},
                         {"goodName", "Good number " + std::to_string(i)}, {"kioskGroupId", "66c9d8bbdd64788ffa0000ab"},
                         {"kioskGroupName", "Drinks"}});
    }
    return lines;
}

void BM_WriteSaleDocument(benchmark::State &state)
{
    const auto lines = saleLines(int(state.range(0)));
    SaleHeader header = newSaleHeader(ObjectId::generate(), adminUserId(), ObjectId::generate());
    header.id = ObjectId::generate();
    header.kioskHallId = ObjectId::generate();
    for (auto _ : state) {
        // Builds the document and encodes it in every pass; the header and lines are only read, so
        // each pass does the same work.
        const QByteArray body = safeJsonEncodeBytes(saleDocumentToJson(header, lines));
        benchmark::DoNotOptimize(body);
    }
    state.SetLabel("document map and its JSON text");
}
BENCHMARK(BM_WriteSaleDocument)->Arg(100)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
