#pragma once

#include <QByteArray>
#include <QString>

// Salted PBKDF2-HMAC-SHA256 for the maintenance password, stored as
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
namespace PasswordHash {

QString make(const QString &password, int iterations = 120000);
QString make(const QString &password, const QByteArray &salt, int iterations);
// False for an empty or malformed stored value.
bool verify(const QString &password, const QString &stored);
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

} // namespace PasswordHash
