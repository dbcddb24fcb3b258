#pragma once
// The server's update download: "Updater/downloadFile" with {"partName":"kiosk"} answers with the
// archive's bytes; any other part name is refused.
#include <QByteArray>
#include <QHttpServer>

namespace brelo::sim {

class UpdateArchive {
public:
    explicit UpdateArchive(QByteArray archive = defaultArchive()) : archive_(std::move(archive)) {}
    void setArchive(QByteArray archive) { archive_ = std::move(archive); }
    void addRoutes(QHttpServer &server);
    int downloads() const { return downloads_; }
    const QByteArray &lastRequestBody() const { return lastBody_; }

    // A small valid zip (an empty archive's end record) so demos have something to fetch.
    static QByteArray defaultArchive();

private:
    QByteArray archive_;
    QByteArray lastBody_;
    int downloads_ = 0;
};

} // namespace brelo::sim
