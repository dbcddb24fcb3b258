#pragma once
// One print job on a CUPS queue, over a connection of its own to the scheduler (the default
// connection of libcups belongs to the calling thread, and these calls run on pool threads). Every
// call blocks: run them off the UI thread. The queue name goes to libcups only, never to a shell.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

typedef struct _http_s http_t;

namespace brelo::printing {

// CUPS refuses these in queue names anyway; stopping them here keeps odd text out of the request.
bool isPrintQueueName(const QString &name);

// A queue the scheduler offers.
struct CupsQueue {
    QString name;
    bool isDefault = false;
    bool accepting = true;
};

class CupsJob {
public:
    using Options = std::vector<std::pair<QByteArray, QByteArray>>;
    // server: "" for the system's scheduler, or a host or a local socket's path.
    explicit CupsJob(QString server);
    ~CupsJob(); // a job cut short is cancelled rather than printed half
    CupsJob(const CupsJob &) = delete;
    CupsJob &operator=(const CupsJob &) = delete;

    // Creates the job and starts its one document in `format` (CUPS_FORMAT_RAW, CUPS_FORMAT_PDF).
    bool start(const QString &queue, const QString &title, const char *format, const Options &options = {});
    bool write(const QByteArray &bytes);
    // Ends the document; true when the scheduler took the job. true when no job was started.
    bool finish();
    bool started() const { return http_ != nullptr; }
    // Why the last call answered false.
    const QString &error() const { return error_; }

    // The queues of the scheduler; false (and error()) when it cannot be asked.
    bool listQueues(std::vector<CupsQueue> &queues);

private:
    bool connect();
    bool fail(const QString &reason);
    bool failAndAbandon();
    void abandon();

    QString server_;
    QByteArray queue_;
    http_t *http_ = nullptr;
    int job_ = 0;
    QString error_;
};

} // namespace brelo::printing
