/*
 * Encrypts small secrets with AES-256-GCM under a key file of the current user. protect() loads
 * the key, making it on first use, and returns version, nonce, cipher text and tag in one blob;
 * unprotect() takes that apart and returns the data only once the tag matches. Failures on either
 * path go through fail(), which throws. The process-wide protector sits in one static holder,
 * filled by setDataProtector() or by default on first use.
 */
#include "core/filekeyprotector.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brelo::core {

namespace {

// First byte of each blob; unprotect() refuses another value, so a changed layout needs a new
// number.
constexpr char blobVersion = 1;
constexpr int keySize = 32;
constexpr int nonceSize = 12;
constexpr int tagSize = 16;

// The code is an errno value, although the text calls it GetLastError.
[[noreturn]] void fail(const char *operation, int code)
{
    throw DataProtectorError(QStringLiteral("%1 failed. GetLastError=%2 -> %3")
                                 .arg(QLatin1String(operation))
                                 .arg(code)
                                 .arg(systemErrorText(code))
                                 .toStdString());
}

// Frees the context also when fail() throws. The allocation can give null, so users test ctx
// before the first EVP call.
struct CipherContext {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

const unsigned char *bytes(const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); }
unsigned char *bytes(QByteArray &b) { return reinterpret_cast<unsigned char *>(b.data()); }

// Writes the key with owner-only permissions from the first byte on, then renames it in place.
bool writeKeyFile(const QString &path, const QByteArray &key, int *error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = EACCES;
        return false;
    }
    ::chmod(QFile::encodeName(info.absolutePath()).constData(), 0700);
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new"));
    ::unlink(temporary.constData());
    // Mode 0600 holds from creation, and O_EXCL fails on an existing name instead of writing into
    // a file made by another process.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    // A short write counts as failure. The fsync comes before the link, so the final name does not
    // appear ahead of the key's bytes reaching the disk.
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    *error = written ? 0 : errno;
    ::close(fd);
    // link() refuses to replace a key another start made meanwhile; both then use the first one.
    if (!written || (::link(temporary.constData(), QFile::encodeName(path).constData()) != 0 && errno != EEXIST)) {
        if (*error == 0)
            *error = errno;
        ::unlink(temporary.constData());
        return false;
    }
    ::unlink(temporary.constData());
    return true;
}

std::unique_ptr<DataProtector> &installedProtector()
{
    static std::unique_ptr<DataProtector> protector;
    return protector;
}

} // namespace

QString systemErrorText(int code)
{
    if (code == 0)
        return QStringLiteral("No error (0).");
    char buffer[512] = {};
    // This form of strerror_r may return a static text and leave the buffer untouched, so the
    // returned pointer is the one to read.
    const char *text = ::strerror_r(code, buffer, sizeof buffer);
    const QString message = QString::fromLocal8Bit(text).trimmed();
    if (message.isEmpty() || message.startsWith(QLatin1String("Unknown error")))
        return QStringLiteral("Unknown error code %1").arg(code);
    return message;
}

FileKeyProtector::FileKeyProtector(QString keyFile) : keyFile_(std::move(keyFile)) {}

QString FileKeyProtector::defaultKeyFile()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path would make the key's place depend on the working directory, so it is ignored
    // like an empty one.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/brelo-kiosk/protector.key");
}

QByteArray FileKeyProtector::loadKey(bool createWhenMissing, const char *operation)
{
    const QByteArray path = QFile::encodeName(keyFile_);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        // Only a missing file leads to a new key. Replacing one that merely failed to open would
        // leave the existing blobs impossible to decrypt.
        if (error != ENOENT || !createWhenMissing)
            fail(operation, error);
        QByteArray key(keySize, '\0');
        if (RAND_bytes(bytes(key), keySize) != 1)
            fail(operation, EIO);
        int writeError = 0;
        if (!writeKeyFile(keyFile_, key, &writeError))
            fail(operation, writeError);
        // Passing false ends the recursion after one step.
        return loadKey(false, operation); // the key on disk, whoever wrote it
    }
    struct stat info {};
    // The spare byte exposes a file that is too long: it reads as 33 bytes and is refused, where a
    // 32-byte buffer would hide the excess.
    QByteArray key(keySize + 1, '\0');
    // Asked of the open descriptor, not the path, so the file examined is the one that is read.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = regular ? ::read(fd, key.data(), size_t(key.size())) : -1;
    ::close(fd);
    if (!regular || got != keySize)
        fail(operation, EINVAL); // not a key of ours: refuse rather than guess
    // Readable by others means the key may have been read; it is not used.
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        fail(operation, EPERM);
    key.resize(keySize);
    return key;
}

QByteArray FileKeyProtector::protect(const QByteArray &data, const QByteArray &entropy)
{
    static const char operation[] = "CryptProtectData";
    const QByteArray key = loadKey(true, operation);
    // GCM must not repeat a nonce under one key, so each call draws a new one; equal data
    // therefore gives different blobs.
    QByteArray nonce(nonceSize, '\0');
    if (RAND_bytes(bytes(nonce), nonceSize) != 1)
        fail(operation, EIO);
    CipherContext c;
    QByteArray cipher(data.size() + 16, '\0');
    QByteArray tag(tagSize, '\0');
    int length = 0;
    int total = 0;
    // The order matters: cipher first, then nonce length, then the key and nonce that depend on
    // both.
    bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, bytes(key), bytes(nonce)) == 1;
    // A null output marks the entropy as associated data, which is authenticated but not stored,
    // and has to precede the data.
    if (ok && !entropy.isEmpty())
        ok = EVP_EncryptUpdate(c.ctx, nullptr, &length, bytes(entropy), int(entropy.size())) == 1;
    ok = ok && EVP_EncryptUpdate(c.ctx, bytes(cipher), &length, bytes(data), int(data.size())) == 1;
    total = length;
    ok = ok && EVP_EncryptFinal_ex(c.ctx, bytes(cipher) + total, &length) == 1;
    total += length;
    // The tag exists only after the final step.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, tagSize, tag.data()) == 1;
    if (!ok)
        fail(operation, EIO);
    cipher.resize(total);
    // A 5-byte secret gives 1 + 12 + 5 + 16 = 34 bytes.
    return QByteArray(1, blobVersion) + nonce + cipher + tag;
}

QByteArray FileKeyProtector::unprotect(const QByteArray &data, const QByteArray &entropy)
{
    static const char operation[] = "CryptUnprotectData";
    // The smallest blob, from empty data, is 29 bytes. Testing the size first also keeps front()
    // off an empty array.
    if (data.size() < 1 + nonceSize + tagSize || data.front() != blobVersion)
        fail(operation, EINVAL);
    // Never creates a key here, since a fresh one could not open an existing blob.
    const QByteArray key = loadKey(false, operation);
    const QByteArray nonce = data.mid(1, nonceSize);
    const QByteArray cipher = data.mid(1 + nonceSize, data.size() - 1 - nonceSize - tagSize);
    QByteArray tag = data.right(tagSize);
    CipherContext c;
    QByteArray plain(cipher.size() + 16, '\0');
    int length = 0;
    int total = 0;
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, bytes(key), bytes(nonce)) == 1;
    if (ok && !entropy.isEmpty())
        ok = EVP_DecryptUpdate(c.ctx, nullptr, &length, bytes(entropy), int(entropy.size())) == 1;
    ok = ok && EVP_DecryptUpdate(c.ctx, bytes(plain), &length, bytes(cipher), int(cipher.size())) == 1;
    total = length;
    // The expected tag must be set before the final step compares it; until then the decrypted
    // bytes are unverified.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1;
    if (!ok)
        fail(operation, EIO);
    // The tag check: another key, another entropy or an altered blob ends here.
    if (EVP_DecryptFinal_ex(c.ctx, bytes(plain) + total, &length) != 1)
        fail(operation, EBADMSG);
    total += length;
    plain.resize(total);
    return plain;
}

DataProtector &dataProtector()
{
    auto &protector = installedProtector();
    if (!protector)
        protector = std::make_unique<FileKeyProtector>(FileKeyProtector::defaultKeyFile());
    return *protector;
}

// Destroys the previous protector, so a reference from dataProtector() must not be kept across
// this call. Installing null brings back the default at the next use.
void setDataProtector(std::unique_ptr<DataProtector> protector) { installedProtector() = std::move(protector); }

namespace {

// Keeps no protector of its own and looks up the installed one per call, so references to it
// outlive a replacement.
class ProcessProtector : public DataProtector {
public:
    QByteArray protect(const QByteArray &data, const QByteArray &entropy) override
    {
        return dataProtector().protect(data, entropy);
    }
    QByteArray unprotect(const QByteArray &data, const QByteArray &entropy) override
    {
        return dataProtector().unprotect(data, entropy);
    }
};

} // namespace

DataProtector &processDataProtector()
{
    static ProcessProtector protector;
    return protector;
}

} // namespace brelo::core
