#pragma once
// Lets the operator choose one of the servers that LAN discovery found (or confirm the only one,
// when this kiosk has never signed in to it).
#include "net/ui/connectionseams.h"
#include <QDialog>
#include <functional>
#include <vector>

namespace brelo::net::ui {

class ServerFinderDialog : public QDialog {
    Q_OBJECT
public:
    ServerFinderDialog(std::vector<FoundServer> servers, std::function<void(const FoundServer &)> onSelected,
                       QWidget *parent = nullptr);

    // 55 % of the screen's width within 520..690, 65 % of its height within 360..590.
    static QSize sizeFor(const QSize &screen);
};

} // namespace brelo::net::ui
