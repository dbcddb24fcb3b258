#pragma once
// The pictures of the intro screen and of the kiosk layout's background. A shop may put its own
// files in the assets folder ("intro/IntroBackground.png", "intro/IntroCustomerInfo.png",
// "intro/IntroBreloInfo.png", "KioskBK.jpg"); none ship with the client, so where a file is missing
// or unreadable the picture is drawn here, in the theme's colours and the current language.
#include <QImage>
#include <QSize>
#include <QString>

namespace brelo::kiosk::ui {

// "assets" beside the executable.
QString defaultAssetsFolder();

enum class KioskArt { introBackground, introCustomerInfo, introBreloInfo, kioskBackground };
// The asset's path under the folder ("intro/IntroBackground.png", ..., "KioskBK.jpg").
QString kioskArtPath(const QString &assetsFolder, KioskArt art);
// The shop's file, or a null image when there is none that can be read.
QImage loadKioskArt(const QString &assetsFolder, KioskArt art);

// The drawn stand-ins, at `size` device-independent pixels and `ratio` device pixels per pixel.
QImage drawnIntroBackground(QSize size, qreal ratio = 1);
QImage drawnKioskBackground(QSize size, qreal ratio = 1);
// A wide picture: a touching hand and "Touch the screen to start your order".
QImage drawnIntroCustomerInfo(int width, qreal ratio = 1);
// The wordmark with "Self-service kiosk" under it, at its own size.
QImage drawnIntroBreloInfo(qreal ratio = 1);

} // namespace brelo::kiosk::ui
