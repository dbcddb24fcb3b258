#pragma once
// The app-wide bank-change notifier: fired once the shop's bank list has been fetched again after a
// change (the server's "bank" event, the kiosk's start, the settings page's Refresh), so that every
// bank-account picker on screen loads its accounts again.
#include <QObject>

namespace brelo::net {

class BankChangeNotifier : public QObject {
    Q_OBJECT
public:
    void notifyBanksChanged() { emit banksChanged(); }

signals:
    void banksChanged();
};

// Created on first use; lives until the process ends.
BankChangeNotifier &bankChangeNotifier();

} // namespace brelo::net
