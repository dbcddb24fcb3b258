#pragma once
// Protects secrets at rest for the current user: AES-256-GCM under a random key of this user, kept
// in a file only its owner can read, outside the application folder (so copying the folder does
// not copy the key). The entropy is bound in as associated data. A blob from another key, user or
// entropy, or one that was altered, fails to unprotect.
#include "core/dataprotector.h"

#include <QString>
#include <memory>

namespace brelo::core {

// "No error (0)." for 0, the system's text for a known error code, else "Unknown error code <n>".
QString systemErrorText(int code);

class FileKeyProtector : public DataProtector {
public:
    // `keyFile` is made on the first protect when it does not exist.
    explicit FileKeyProtector(QString keyFile);

    // $XDG_DATA_HOME/brelo-kiosk/protector.key, or ~/.local/share/brelo-kiosk/protector.key.
    static QString defaultKeyFile();

    QByteArray protect(const QByteArray &data, const QByteArray &entropy) override;
    QByteArray unprotect(const QByteArray &data, const QByteArray &entropy) override;

    const QString &keyFile() const { return keyFile_; }

private:
    QByteArray loadKey(bool createWhenMissing, const char *operation);

    QString keyFile_;
};

// The process's protector (a FileKeyProtector on the default key file unless one was installed).
DataProtector &dataProtector();
// Installs the process's protector (start-up; a kiosk set up otherwise could use the OS keyring).
void setDataProtector(std::unique_ptr<DataProtector> protector);
// A protector that reaches whichever one the process has installed at the time of each call, for
// process-wide stores made before (or kept across) an installation.
DataProtector &processDataProtector();

} // namespace brelo::core
