#pragma once
// The pictures of groups and goods, fetched once from the server's picture addresses and kept in
// memory until the strip's next load empties the cache. The file bytes are kept (a few kilobytes
// each); decoded pictures, at the size a tile draws them, are kept only for the tiles seen lately,
// so a thousand goods with pictures stay small in memory.
#include "net/restclient.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace brelo::kiosk {

// One picture fetch: the bytes arrive through the options' sink, the progress through its
// callback; the reply's status tells whether there is a picture.
using PictureFetch = std::function<QCoro::Task<net::HttpResponse>(QString url, net::CancelToken cancel,
                                                                   net::RequestOptions options)>;

class PictureCache : public QObject {
    Q_OBJECT
public:
    // A picture is small: 30 s and 8 MiB at most, whatever the server does.
    static net::CallLimits pictureLimits() { return {std::chrono::milliseconds(30000), 8 * 1024 * 1024}; }
    // Decoded pictures kept, in bytes.
    static constexpr qint64 decodedBudget = 24 * 1024 * 1024; // some seventy tiles at 1280 × 800

    enum class State { unknown, loading, ready, failed };

    // `fetch`: default a GET through the REST client (no retry, the limits above).
    explicit PictureCache(PictureFetch fetch = {}, QObject *parent = nullptr);
    ~PictureCache() override;

    // The picture's state; starts its fetch when the address is new. An empty address fails at once
    // without a request.
    State request(const QString &url);
    State state(const QString &url) const;
    // The loaded fraction while loading, when the server said how much comes.
    std::optional<double> progress(const QString &url) const;
    // The picture fitted into `size` (device pixels, aspect kept); null while it is not ready or
    // when it cannot be decoded (it then turns failed).
    QImage image(const QString &url, QSize size);
    // Empties the cache: stored and decoded pictures go, fetches in flight are cancelled.
    void clear();

    int fetchesStarted() const { return fetchesStarted_; }
    int fetchesInFlight() const { return int(inFlight_.size()); }
    qint64 storedBytes() const { return storedBytes_; }

signals:
    // A picture's state or progress changed.
    void changed(const QString &url);
    void cleared();

private:
    struct Entry {
        State state = State::loading;
        QByteArray bytes;
        qint64 received = 0;
        qint64 total = -1;
    };
    QCoro::Task<> load(QString url, net::CancelToken cancel, quint64 generation);
    void finish(const QString &url, quint64 generation, bool ok, QByteArray bytes);

    PictureFetch fetch_;
    QHash<QString, Entry> entries_;
    QHash<QString, net::CancelToken> inFlight_;
    QCache<QString, QImage> decoded_;
    quint64 generation_ = 0;
    int fetchesStarted_ = 0;
    qint64 storedBytes_ = 0;
};

} // namespace brelo::kiosk
