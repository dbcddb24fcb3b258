// brelo-kiosk: the kiosk client. Everything it keeps lives in the folder of the executable.
#include "app/errorhooks.h"
#include "app/kioskapp.h"
#include "core/version.h"

#include <QStringList>
#include <cstdio>
#include <cstring>

namespace {

const char usage[] =
    "Usage: brelo-kiosk\n"
    "The Brelo kiosk and point-of-sale client. It takes no options of its own: it keeps its settings\n"
    "and its log (app.log) in the folder of its executable and looks for its server on the local\n"
    "network. Qt's own options (such as -platform offscreen) are taken.\n"
    "  -h, --help  this text\n"
    "  --version   the kiosk's version\n";

} // namespace

int main(int argc, char **argv)
{
    // Answered before anything starts: a kiosk that ran would broadcast for its server.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "-help")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("brelo-kiosk %s\n", brelo::core::kioskVersion);
            return 0;
        }
    }
    brelo::app::KioskApplication application(argc, argv);
    // What Qt did not take is not an option of the kiosk's.
    const QStringList rest = QCoreApplication::arguments().mid(1);
    if (!rest.isEmpty()) {
        std::fprintf(stderr, "brelo-kiosk: unknown option '%s'\n%s", qPrintable(rest.front()), usage);
        return 2;
    }
    brelo::app::startKioskApp();
    return application.exec();
}
