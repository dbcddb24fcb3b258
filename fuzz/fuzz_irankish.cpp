// Iran Kish replies as the terminal's byte stream: the reader hands on UTF-8 text from between STX
// and EOT, the parser reads its "|" fields or refuses it, the card number never comes out whole,
// and only response code "00" for this amount on this terminal approves.
#include "fuzzinput.h"
#include "payment/irankish.h"
#include "payment/replyreaders.h"
#include "terminalreply.h"

#include <QStringList>

using namespace brelo;
using namespace brelo::payment;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    IranKishReader reader;
    const fuzz::FedReply fed = fuzz::feedReader(reader, data, size);
    if (!fed.done)
        return 0;
    FUZZ_CHECK(!reader.reply.contains(QChar(0x04))); // the text ends at the first EOT
    IranKishResponse response;
    try {
        response = parseIranKishResponse(reader.reply);
    } catch (const std::exception &) {
        FUZZ_CHECK(reader.reply.split(QLatin1Char('|')).size() < 9);
        return 0;
    }
    QStringList fields = reader.reply.split(QLatin1Char('|'));
    const QString pan = fields.takeAt(8);
    if (pan.size() >= 16)
        FUZZ_CHECK(response.Pan.size() == 16 && response.Pan.mid(6, 6) == QLatin1String("******"));
    const qint64 amount = 120000;
    const QString terminal = QStringLiteral("12345678");
    const TerminalResult result = iranKishVerdict(response, amount, terminal);
    if (result.approved())
        FUZZ_CHECK(response.RespCode == QLatin1String("00") && response.Amount.trimmed().toLongLong() == amount
                   && response.TerminalId.trimmed() == terminal);
    // The detail goes to the log: it is made of the other fields, never of the card number.
    FUZZ_CHECK(pan.size() < 16 || !result.detail.contains(pan) || fields.join(QLatin1Char('|')).contains(pan));
    return 0;
}
