/*
 * Streams one document at a time to a CUPS queue over a connection of its own: start() creates the
 * job, write() sends bytes, and finish() closes the document and learns whether it was taken. A
 * non-null http_ means a connection is open, and job_ is the job to cancel if things go wrong.
 * Failures return false with the reason in error_; one in start() or write() after connecting also
 * drops the job and the connection. listQueues() opens and closes its own connection, so it
 * refuses to run during a job.
 */
#include "printing/cupsjob.h"

#include <cups/cups.h>

namespace brelo::printing {

bool isPrintQueueName(const QString &name)
{
    if (name.isEmpty() || name.size() > 127)
        return false;
    // CUPS queue names take no blanks, "/" or "#", as the name becomes part of the printer's URI.
    // Control characters are refused too, while letters outside ASCII pass.
    for (QChar c : name)
        if (c.unicode() < 0x21 || c == QLatin1Char('/') || c == QLatin1Char('#') || c.unicode() == 0x7f)
            return false;
    return true;
}

CupsJob::CupsJob(QString server) : server_(std::move(server)) {}

// A job that was started but not finished is cancelled here.
CupsJob::~CupsJob() { abandon(); }

bool CupsJob::connect()
{
    const QByteArray server = server_.isEmpty() ? QByteArray(cupsServer()) : server_.toLocal8Bit();
    // A blocking connection, given up after 30000 ms. On failure http_ is null, which the other
    // methods read as not open.
    http_ = httpConnect2(server.constData(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    return http_ || fail(QStringLiteral("the print service cannot be reached"));
}

bool CupsJob::start(const QString &queue, const QString &title, const char *format, const Options &options)
{
    if (!isPrintQueueName(queue))
        return fail(QStringLiteral("not a printer name"));
    // Starting again cancels an unfinished job. An invalid queue name has returned before this and
    // leaves that job alone.
    abandon();
    if (!connect())
        return false;
    // Kept as a member because finish() and abandon() need the queue name later.
    queue_ = queue.toUtf8();
    const QByteArray name = title.toUtf8();
    int count = 0;
    cups_option_t *list = nullptr;
    // cupsAddOption may move the array and returns the new count, so both are carried from one
    // call to the next.
    for (const auto &[key, value] : options)
        count = cupsAddOption(key.constData(), value.constData(), count, &list);
    job_ = cupsCreateJob(http_, queue_.constData(), name.constData(), count, list);
    cupsFreeOptions(count, list);
    if (job_ == 0) {
        // libcups says only "No such file or directory" for a queue it does not know.
        const QString reason = QString::fromUtf8(cupsLastErrorString());
        abandon();
        return fail(QStringLiteral("no print queue of this name takes jobs (") + reason + QLatin1Char(')'));
    }
    // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means the server is
    // ready for the data.
    if (cupsStartDocument(http_, queue_.constData(), job_, name.constData(), format, 1) != HTTP_STATUS_CONTINUE)
        return failAndAbandon();
    return true;
}

bool CupsJob::write(const QByteArray &bytes)
{
    if (!http_)
        return fail(QStringLiteral("the printer is not open"));
    if (cupsWriteRequestData(http_, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE)
        return failAndAbandon();
    return true;
}

bool CupsJob::finish()
{
    // With nothing open this is a success, also after a write() that failed and dropped the job;
    // that failure shows in the result of write().
    if (!http_)
        return true;
    const ipp_status_t status = cupsFinishDocument(http_, queue_.constData());
    // The IPP status codes up to this one are the successful ones.
    const bool taken = status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!taken)
        error_ = QString::fromUtf8(cupsLastErrorString());
    httpClose(http_);
    http_ = nullptr;
    job_ = 0;
    return taken;
}

bool CupsJob::listQueues(std::vector<CupsQueue> &queues)
{
    queues.clear();
    // Connecting now would overwrite http_ and lose the running job's connection.
    if (http_)
        return fail(QStringLiteral("a job is under way on this connection"));
    if (!connect())
        return false;
    static const char *const wanted[] = {"printer-name", "printer-is-accepting-jobs", "printer-type"};
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    // cupsDoRequest frees the request itself; the response is left to this method to delete.
    ipp_t *response = cupsDoRequest(http_, request, "/");
    // Read at once, since the request for the default queue below sets a new last error.
    const ipp_status_t status = cupsLastError();
    bool ok = true;
    // "Not found" without a response means a server with no printers: the list stays empty and the
    // call succeeds.
    if (!response && status != IPP_STATUS_ERROR_NOT_FOUND) {
        ok = fail(QString::fromUtf8(cupsLastErrorString()));
    } else if (response) {
        CupsQueue current;
        bool any = false;
        // Closes the printer being collected. A group without a printer name, such as the
        // operation attributes at the front, adds nothing.
        const auto keep = [&] {
            if (any && !current.name.isEmpty())
                queues.push_back(current);
            current = CupsQueue{};
            any = false;
        };
        for (ipp_attribute_t *a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
            const char *name = ippGetName(a);
            if (!name) { // a group separator: the next printer begins
                keep();
                continue;
            }
            const QByteArray key(name);
            if (key == "printer-name" && ippGetValueTag(a) == IPP_TAG_NAME) {
                current.name = QString::fromUtf8(ippGetString(a, 0, nullptr));
                any = true;
            } else if (key == "printer-is-accepting-jobs") {
                current.accepting = ippGetBoolean(a, 0);
            }
        }
        // No separator follows the last printer, so it is stored here.
        keep();
        ippDelete(response);
        // The default queue, when the scheduler has one.
        ipp_t *byDefault = cupsDoRequest(http_, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        // Without a default queue no entry is marked, and the listing still succeeds.
        if (byDefault) {
            if (ipp_attribute_t *a = ippFindAttribute(byDefault, "printer-name", IPP_TAG_NAME)) {
                const QString name = QString::fromUtf8(ippGetString(a, 0, nullptr));
                for (CupsQueue &q : queues)
                    q.isDefault = q.name == name;
            }
            ippDelete(byDefault);
        }
    }
    httpClose(http_);
    http_ = nullptr;
    return ok;
}

bool CupsJob::fail(const QString &reason)
{
    error_ = reason;
    return false;
}

bool CupsJob::failAndAbandon()
{
    // Copied before abandon(), whose cancel request would replace libcups' last error.
    error_ = QString::fromUtf8(cupsLastErrorString());
    abandon();
    return false;
}

void CupsJob::abandon()
{
    if (!http_)
        return;
    // Cancelling keeps a partly sent document from staying in the queue. The 0 asks for a cancel
    // without purging the job.
    if (job_ > 0)
        cupsCancelJob2(http_, queue_.constData(), job_, 0);
    httpClose(http_);
    // Cleared so that a later call, the destructor's included, finds nothing left to close.
    http_ = nullptr;
    job_ = 0;
}

} // namespace brelo::printing
