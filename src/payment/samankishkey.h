#pragma once
// The Saman Kish MAC key half is a secret of the shop's installation: kept protected in its own file
// in the application folder, never in the source or the program.
#include "core/appfolder.h"
#include "core/dataprotector.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace brelo::payment {

class SamanKishKeySource {
public:
    virtual ~SamanKishKeySource() = default;
    // The 8-byte key half, or nullopt when none is set (or it cannot be read).
    virtual std::optional<QByteArray> samanKishKeyHalf() = 0;
};

class SamanKishKeyStore : public SamanKishKeySource {
public:
    static inline const QString fileName = QStringLiteral("PaymentTerminalKey.dll");

    SamanKishKeyStore(core::AppFolder folder, core::DataProtector &protector)
        : folder_(std::move(folder)), protector_(protector) {}

    // Stores the key half (8 bytes) protected; false with *error when it cannot.
    bool setKeyHalf(const QByteArray &keyHalf, QString *error = nullptr);
    void clear();
    std::optional<QByteArray> samanKishKeyHalf() override;

    // 16 hex digits as the 8 key bytes, as an installer types them.
    static std::optional<QByteArray> keyHalfFromHex(const QString &hex);

private:
    // An unset folder is the process's app folder, read at each use: the process-wide store is made
    // (by the app's payment dispatcher) before start-up has set that folder.
    core::AppFolder folder() const { return folder_.isSet() ? folder_ : core::appFolder(); }
    core::AppFolder folder_;
    core::DataProtector &protector_;
};

// The process-wide store over the application folder, on the process's DataProtector.
SamanKishKeyStore &samanKishKeyStore();

} // namespace brelo::payment
