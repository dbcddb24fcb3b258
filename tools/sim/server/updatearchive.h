#pragma once
// The server's update download: "Updater/downloadFile" with {"partName":"kiosk"} answers with the
// archive's bytes; any other part name is refused.
#include "sim/server/simserver.h"

#include <QByteArray>
#include <optional>

namespace brelo::sim {

class UpdateArchive {
public:
    explicit UpdateArchive(QByteArray archive = defaultArchive()) : archive_(std::move(archive)) {}
    void setArchive(QByteArray archive) { archive_ = std::move(archive); }
    // The answer for "Updater/downloadFile"; none for any other route.
    std::optional<ScriptedReply> answer(const RecordedRequest &request);
    int downloads() const { return downloads_; }

    // A small valid zip (an empty archive's end record) so demos have something to fetch.
    static QByteArray defaultArchive();

private:
    QByteArray archive_;
    int downloads_ = 0;
};

} // namespace brelo::sim
