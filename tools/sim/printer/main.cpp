// brelo-printer-sim: a virtual ESC/POS receipt printer.
//   --listen PORT --out DIR    take jobs on 127.0.0.1:PORT (one connection a job) into DIR/job-N.*,
//                              N going on after the jobs already there
//   --decode FILE --png OUT [--json OUT]    decode one job from a file
#include "sim/printer/virtualprinter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QTextStream>

using namespace brelo::sim;

// The two modes exclude each other: with --decode the program handles one file and returns before
// --listen is looked at. Decoding ends with 0 for a readable receipt, 1 for one the decoder
// refuses and 2 when the file cannot be opened; a port that cannot be bound also gives 2.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A virtual ESC/POS receipt printer: decodes raster receipts into PNG and JSON."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("listen"), QStringLiteral("Take jobs on 127.0.0.1 at this port (0: any free one)."), QStringLiteral("port")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for job-N.bin, .png and .json (N goes on after the jobs already there)."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("decode"), QStringLiteral("Decode one job from this file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("png"), QStringLiteral("Where --decode writes the picture."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("json"), QStringLiteral("Where --decode writes the summary."), QStringLiteral("file")});
    // On --help or an unknown option this call prints its text and ends the process, so the code
    // below sees only known options.
    parser.process(app);
    QTextStream err(stderr);
    QTextStream out(stdout);

    if (parser.isSet(QStringLiteral("decode"))) {
        QFile file(parser.value(QStringLiteral("decode")));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "cannot read " << file.fileName() << "\n";
            return 2;
        }
        const PrintedJob job = decodeJob(file.readAll());
        // A job without a raster has a null image; no picture is written then, but the summary
        // below still is.
        if (parser.isSet(QStringLiteral("png")) && !job.receipt.image.isNull())
            job.receipt.image.save(parser.value(QStringLiteral("png")), "png");
        // The summary is built for a refused receipt too, and the exit code tells the two apart.
        const QByteArray summary = QByteArray::fromStdString(receiptSummary(job.receipt).dump(2) + "\n");
        if (parser.isSet(QStringLiteral("json"))) {
            QFile json(parser.value(QStringLiteral("json")));
            if (json.open(QIODevice::WriteOnly))
                json.write(summary);
        } else {
            out << summary;
        }
        return job.receipt.ok ? 0 : 1;
    }

    // showHelp() does not return: it exits with 2, so everything below can count on --listen.
    if (!parser.isSet(QStringLiteral("listen"))) {
        parser.showHelp(2);
    }
    VirtualReceiptPrinter printer;
    const QString folder = parser.value(QStringLiteral("out"));
    // The folder is made first, because setOutputFolder() lists it for earlier jobs and each later
    // job is written into it. Without --out the jobs stay in memory.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        printer.setOutputFolder(folder);
    }
    if (!printer.listen(quint16(parser.value(QStringLiteral("listen")).toUInt()))) {
        err << "cannot listen on 127.0.0.1:" << parser.value(QStringLiteral("listen")) << "\n";
        return 2;
    }
    // With port 0 the system picks the port, so the line prints the bound port and not the option.
    // Qt::endl flushes, which lets a program reading a pipe see it at once.
    out << "virtual receipt printer on 127.0.0.1:" << printer.port() << Qt::endl;
    // The handler borrows printer and out by reference; both live until main returns, after the
    // event loop has ended. The job's files have been tried by the time this signal comes.
    QObject::connect(&printer, &VirtualReceiptPrinter::jobReceived, &printer, [&](int index) {
        const auto &job = printer.jobs()[size_t(index)];
        const QString stem = printer.jobFileStem(index);
        // With a folder that already holds job-3, the first job prints as "job-4"; without a
        // folder it prints as "job 1".
        out << (stem.isEmpty() ? QStringLiteral("job %1").arg(index + 1) : QFileInfo(stem).fileName()) << ": "
            << job.bytes.size() << " bytes, "
            << (job.receipt.ok ? QStringLiteral("%1 x %2 dots").arg(job.receipt.widthDots).arg(job.receipt.image.height())
                               : QStringLiteral("unreadable: ") + job.receipt.error);
        if (!stem.isEmpty())
            out << (job.receipt.image.isNull() ? QStringLiteral(", in ") + stem + QStringLiteral(".json")
                                               : QStringLiteral(", picture ") + stem + QStringLiteral(".png"));
        out << Qt::endl;
    });
    return app.exec();
}
