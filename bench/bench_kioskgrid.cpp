// The kiosk's goods grid. From a group's goods reply (100 goods, their pictures in the cache) to the
// painted grid must stay under one frame (16 ms) of UI work: the reply's bytes decoded, the goods read
// with the attribute definitions, the tiles worked out and the grid painted. With 1,000 goods and their
// pictures fetched and the grid scrolled through all of them, the process must stay under 120 MB
// resident.
#include "core/appfolder.h"
#include "core/goods.h"
#include "core/json.h"
#include "core/language.h"
#include "core/theme.h"
#include "kiosk/kioskdisplaysettings.h"
#include "kiosk/picturecache.h"
#include "kiosk/ui/goodsgrid.h"
#include "sim/server/simshop.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace brelo;
using core::Json;

namespace {

const Json &cafe()
{
    static const Json data = sim::SimShop::sample().data();
    return data;
}

// `count` goods as the server sends a group's goods: the café's goods over and over, each with an
// id of its own.
QByteArray goodsReply(int count)
{
    Json list = Json::array();
    const Json &goods = cafe()["goods"];
    for (int i = 0; i < count; ++i) {
        Json good = goods[size_t(i) % goods.size()];
        good["_id"] = QStringLiteral("67a1b2c3d4e5f6%1").arg(i, 10, 10, QLatin1Char('0')).toStdString();
        list.push_back(std::move(good));
    }
    return core::safeJsonEncodeBytes(list);
}

// A WebP picture of a product, 400 × 400, different for every seed (grain and shapes, so that it does
// not compress away to nothing).
QByteArray picture(quint32 seed)
{
    QImage image(400, 400, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    image.fill(QColor::fromHsv(int(seed * 37 % 360), 90, 230));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int k = 0; k < 40; ++k) {
            p.setBrush(QColor::fromHsv(random.bounded(360), 120 + random.bounded(120), 100 + random.bounded(150)));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(random.bounded(400), random.bounded(400)), 10 + random.bounded(60), 10 + random.bounded(60));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(80);
    writer.write(image);
    return bytes;
}

// A picture cache whose "server" hands out the generated pictures at once.
kiosk::PictureFetch generatedPictures()
{
    return [](QString url, net::CancelToken, net::RequestOptions options) -> QCoro::Task<net::HttpResponse> {
        options.sink(picture(qHash(url)));
        net::HttpResponse reply;
        reply.status = 200;
        co_return reply;
    };
}

QString urlOf(const core::KioskGood &good)
{
    return QStringLiteral("http://127.0.0.1:36366/KioskGoods/Goods/") + good.id->toHex() + QStringLiteral(".webp");
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

struct Scene {
    kiosk::PictureCache pictures{generatedPictures()};
    std::vector<core::AttributeDefinition> definitions = core::attributeDefinitionsFromJson(cafe()["attributes"]);
    kiosk::KioskDisplaySettings display = kiosk::kioskDisplaySettingsFromJson(cafe()["kioskSettings"]);
    std::vector<core::KioskGood> goods;
    kiosk::ui::KioskGoodsGrid grid{pictures, {}};

    Scene()
    {
        grid.resize(1268, 758);
        grid.setColumns(3);
        grid.setInsets(200, 230);
        grid.show();
    }
    // What the body does with a reply: decode, read, show.
    void show(const QByteArray &reply)
    {
        std::optional<Json> body = core::parseJson(reply);
        goods = core::kioskGoodsFromJson(std::move(*body), std::span<const core::AttributeDefinition>(definitions));
        grid.setGoods(&goods, display, 1, urlOf);
        grid.grab();
    }
};

void BM_GoodsReplyToPaintedGrid(benchmark::State &state)
{
    core::setCurrentLanguage(state.range(0) ? core::Language::Persian : core::Language::English);
    Scene scene;
    const QByteArray reply = goodsReply(100);
    // The pictures of the group are in the cache (fetched and decoded by an earlier showing).
    scene.show(reply);
    for (const auto &good : scene.goods)
        scene.pictures.request(urlOf(good));
    settle();
    scene.show(reply);
    for (auto _ : state)
        scene.show(reply);
    state.counters["goods"] = double(scene.goods.size());
    state.counters["rows_painted"] = scene.grid.paintedRows();
}
BENCHMARK(BM_GoodsReplyToPaintedGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ThousandGoodsResident(benchmark::State &state)
{
    core::setCurrentLanguage(core::Language::Persian);
    for (auto _ : state) {
        Scene scene;
        scene.show(goodsReply(1000));
        for (const auto &good : scene.goods)
            scene.pictures.request(urlOf(good));
        settle();
        // Scrolled from the first row to the last: every picture decoded at its tile's size once.
        QScrollBar *bar = scene.grid.verticalScrollBar();
        for (int at = 0; at <= bar->maximum(); at += int(scene.grid.cellSide())) {
            bar->setValue(at);
            scene.grid.grab();
        }
        state.counters["resident_MB"] = double(residentBytes()) / (1024.0 * 1024.0);
        state.counters["pictures_MB"] = double(scene.pictures.storedBytes()) / (1024.0 * 1024.0);
        state.counters["goods"] = double(scene.goods.size());
    }
}
BENCHMARK(BM_ThousandGoodsResident)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    core::setAppFolder(folder.path());
    core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    core::ensureThemeLoaded(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
