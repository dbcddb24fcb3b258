#pragma once
// A receipt printer on 127.0.0.1 for tests and the demo: it takes raw jobs the way a network
// receipt printer does (one TCP connection is one job, as CUPS's socket backend sends them), or
// reads a file, and decodes each job back into a picture and a summary.
#include "sim/printer/escposdecoder.h"
#include <QObject>
#include <QTcpServer>
#include <vector>

namespace brelo::sim {

struct PrintedJob {
    QByteArray bytes;
    DecodedReceipt receipt;
};

// Writes STEM.bin, STEM.png (when there is a raster) and STEM.json into `folder`.
bool writeJobFiles(const PrintedJob &job, const QString &folder, const QString &stem);
PrintedJob decodeJob(QByteArray bytes);

class VirtualReceiptPrinter : public QObject {
    Q_OBJECT
public:
    explicit VirtualReceiptPrinter(QObject *parent = nullptr);
    // 127.0.0.1 only; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    // Each job also goes to job-N.* there ("" keeps them in memory only), numbered on after the
    // jobs already in the folder, so a second run of the demo keeps the first run's receipts.
    void setOutputFolder(const QString &folder);
    // The path of job `index` without its extension ("" without an output folder).
    QString jobFileStem(int index) const;
    const std::vector<PrintedJob> &jobs() const { return jobs_; }

signals:
    // The first bytes of a job have arrived (`jobsBefore` jobs had ended by then).
    void jobStarted(int jobsBefore);
    void jobReceived(int index);

private:
    void accept();
    QTcpServer server_;
    QString folder_;
    int firstNumber_ = 1;
    std::vector<PrintedJob> jobs_;
};

} // namespace brelo::sim
