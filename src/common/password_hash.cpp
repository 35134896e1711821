/*
 * Hashes and checks passwords with salted PBKDF2-HMAC-SHA256. The salted make derives a 32-byte
 * hash and writes it with the iteration count and salt into one '$'-separated string. The other
 * make draws a 16-byte random salt and calls it. verify parses such a string, derives again with
 * the stored parameters and compares every byte.
 */
#include "common/password_hash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace PasswordHash {

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray out;
    // The password is the HMAC key for every step; reset() clears only the message data before
    // each use.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Each block gives 32 bytes and is numbered from 1 as a big-endian 4-byte index. A length of
    // 32 needs one block; a length of 40 needs two, cut to 40.
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray index(4, '\0');
        index[0] = char(block >> 24);
        index[1] = char(block >> 16);
        index[2] = char(block >> 8);
        index[3] = char(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(index);
        QByteArray u = mac.result();
        QByteArray t = u;
        // An iteration count below 2 runs no extra rounds, so 0 gives the same bytes as 1.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(length);
}

QString make(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

QString make(const QString &password, int iterations)
{
    QByteArray salt(16, '\0');
    // QRandomGenerator::system() draws from the operating system's random source.
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return make(password, salt, iterations);
}

bool verify(const QString &password, const QString &stored)
{
    // The value is trimmed before splitting, so surrounding whitespace in the stored value is
    // ignored.
    const QStringList parts = stored.trimmed().split(u'$');
    if (parts.size() != 4 || parts[0] != QStringLiteral("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Rejects counts of 0 or less and counts over ten million, so a stored value cannot ask for
    // unbounded work.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.isEmpty())
        return false;
    // Derives exactly as many bytes as the stored hash holds, so actual[i] is in range for every
    // i.
    const QByteArray actual = pbkdf2Sha256(password.toUtf8(), salt, iterations, int(expected.size()));
    // Compare every byte, whatever the first difference.
    unsigned diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= unsigned(uchar(actual[i]) ^ uchar(expected[i]));
    return diff == 0;
}

} // namespace PasswordHash
