#include "kiosk/picturecache.h"

#include "core/lifetime.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <memory>

namespace brelo::kiosk {

namespace {

QCoro::Task<net::HttpResponse> fetchThroughRestClient(QString url, net::CancelToken cancel, net::RequestOptions options)
{
    const net::ApiClient client = net::createApiClient(0).withLimits(PictureCache::pictureLimits());
    co_return co_await client.get(url, std::nullopt, cancel, std::move(options));
}

// Whether the bytes hold a picture of a format this build reads.
bool readable(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && reader.size().isValid() && !reader.size().isEmpty();
}

} // namespace

PictureCache::PictureCache(PictureFetch fetch, QObject *parent)
    : QObject(parent), fetch_(fetch ? std::move(fetch) : PictureFetch(fetchThroughRestClient))
{
    decoded_.setMaxCost(decodedBudget);
}

PictureCache::~PictureCache()
{
    // Nothing resumes into the cache once it is gone (the loads watch it), so the fetches only
    // need their cancellation.
    const auto inFlight = std::move(inFlight_);
    for (net::CancelToken cancel : inFlight)
        cancel.cancel(QStringLiteral("Picture cache released."));
}

PictureCache::State PictureCache::state(const QString &url) const
{
    const auto it = entries_.constFind(url);
    return it == entries_.constEnd() ? State::unknown : it->state;
}

PictureCache::State PictureCache::request(const QString &url)
{
    if (const auto it = entries_.constFind(url); it != entries_.constEnd())
        return it->state;
    Entry entry;
    if (url.isEmpty()) {
        entry.state = State::failed;
        entries_.insert(url, entry);
        return State::failed;
    }
    entries_.insert(url, entry);
    net::CancelToken cancel;
    inFlight_.insert(url, cancel);
    ++fetchesStarted_;
    core::launch(load(url, cancel, generation_), QStringLiteral("Kiosk Picture Load"));
    return State::loading;
}

std::optional<double> PictureCache::progress(const QString &url) const
{
    const auto it = entries_.constFind(url);
    if (it == entries_.constEnd() || it->state != State::loading || it->total <= 0)
        return std::nullopt;
    return std::clamp(double(it->received) / double(it->total), 0.0, 1.0);
}

QCoro::Task<> PictureCache::load(QString url, net::CancelToken cancel, quint64 generation)
{
    auto bytes = std::make_shared<QByteArray>();
    net::RequestOptions options;
    options.sink = [bytes](const QByteArray &chunk) { bytes->append(chunk); };
    QPointer<PictureCache> self(this);
    options.onProgress = [self, url, generation](qint64 received, qint64 total) {
        if (!self || self->generation_ != generation)
            return;
        const auto it = self->entries_.find(url);
        if (it == self->entries_.end() || it->state != State::loading)
            return;
        it->received = received;
        it->total = total;
        emit self->changed(url);
    };
    bool ok = false;
    try {
        auto fetch = fetch_(url, cancel, std::move(options));
        const auto reply = co_await core::guarded(this, std::move(fetch));
        if (!reply)
            co_return;
        ok = reply->status == 200;
    } catch (const std::exception &) {
        // The REST client has logged the failure; the tile shows the placeholder.
        if (!self)
            co_return;
    }
    finish(url, generation, ok, std::move(*bytes));
}

void PictureCache::finish(const QString &url, quint64 generation, bool ok, QByteArray bytes)
{
    if (generation != generation_)
        return; // emptied meanwhile: a later request fetches afresh
    inFlight_.remove(url);
    const auto it = entries_.find(url);
    if (it == entries_.end())
        return;
    if (ok && readable(bytes)) {
        it->state = State::ready;
        storedBytes_ += bytes.size();
        it->bytes = std::move(bytes);
    } else {
        it->state = State::failed;
    }
    emit changed(url);
}

QImage PictureCache::image(const QString &url, QSize size)
{
    const auto it = entries_.find(url);
    if (it == entries_.end() || it->state != State::ready || size.isEmpty())
        return {};
    const QString key = url + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height());
    if (const QImage *cached = decoded_.object(key))
        return *cached;
    QBuffer buffer;
    buffer.setData(it->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty())
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull()) {
        it->state = State::failed;
        storedBytes_ -= it->bytes.size();
        it->bytes.clear();
        emit changed(url);
        return {};
    }
    if (picture.size() != full.scaled(size, Qt::KeepAspectRatio))
        picture = picture.scaled(full.scaled(size, Qt::KeepAspectRatio), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    decoded_.insert(key, new QImage(picture), qMax<qsizetype>(1, picture.sizeInBytes()));
    return picture;
}

void PictureCache::clear()
{
    ++generation_;
    const auto inFlight = std::move(inFlight_);
    inFlight_.clear();
    entries_.clear();
    decoded_.clear();
    storedBytes_ = 0;
    for (net::CancelToken cancel : inFlight)
        cancel.cancel(QStringLiteral("Picture cache emptied."));
    emit cleared();
}

} // namespace brelo::kiosk
