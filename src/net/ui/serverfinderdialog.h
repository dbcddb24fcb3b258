#pragma once
// Lets the operator choose one of the servers that LAN discovery found (or confirm the only one,
// when this kiosk has never signed in to it).
#include "net/ui/connectionseams.h"
#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

namespace brelo::net::ui {

// The content of an app dialog; Close and Select close the dialog that holds it.
class ServerFinderDialog : public QWidget {
    Q_OBJECT
public:
    ServerFinderDialog(QList<DiscoveredServer> servers, std::function<void(const DiscoveredServer &)> onSelected,
                       QWidget *parent = nullptr);

    // 55 % of the screen's width within 520..690, 65 % of its height within 360..590.
    static QSize sizeFor(const QSize &screen);
};

} // namespace brelo::net::ui
