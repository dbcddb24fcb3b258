// brelo-kiosk: the kiosk client. Everything it keeps lives in the folder of the executable.
#include "app/errorhooks.h"
#include "app/kioskapp.h"

int main(int argc, char **argv)
{
    brelo::app::KioskApplication application(argc, argv);
    brelo::app::startKioskApp();
    return application.exec();
}
