// Prints the value to store as MaintenancePassword for a password read from
// standard input (one line).
#include "common/password_hash.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty()) {
        QTextStream(stderr) << "usage: echo 'password' | corvane-passwd\n";
        return 2;
    }
    QTextStream(stdout) << PasswordHash::make(password) << '\n';
    return 0;
}
