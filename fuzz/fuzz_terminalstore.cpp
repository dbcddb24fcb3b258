// The terminal list file "PaymentTerminalDb.dll": a JSON list of terminal records read whole or
// refused; the list read is written back so that reading it again gives the same records.
#include "fuzzinput.h"
#include "payment/paymentterminalstore.h"

using namespace brelo;
using namespace brelo::payment;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    PaymentTerminalList terminals;
    if (!fuzz::refusedOrRead([&] { terminals = paymentTerminalsFromFileText(text); }))
        return 0;
    core::Json list = core::Json::array();
    for (const PaymentTerminalSettings &terminal : terminals)
        list.push_back(paymentTerminalToJson(terminal, false));
    const QByteArray written = core::safeJsonEncodeBytes(list);
    FUZZ_CHECK(!written.isEmpty());
    PaymentTerminalList again;
    FUZZ_CHECK(fuzz::refusedOrRead([&] { again = paymentTerminalsFromFileText(written); }));
    FUZZ_CHECK(again.size() == terminals.size());
    core::Json relist = core::Json::array();
    for (const PaymentTerminalSettings &terminal : again)
        relist.push_back(paymentTerminalToJson(terminal, false));
    FUZZ_CHECK(core::safeJsonEncodeBytes(relist) == written);
    return 0;
}
