#include "common/settings_store.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

// Resolved at every read: QSettings caches its own user path once per process.
QString iniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Velmora2011.ini");
}

QSettings store()
{
    return QSettings(iniPath(), QSettings::IniFormat);
}

} // namespace

namespace SettingsStore {

QString filePath()
{
    return store().fileName();
}

QString value(const QString &key)
{
    return store().value(QStringLiteral("DBConfig/") + key).toString();
}

DbTarget databaseTarget()
{
    DbTarget t;
    t.kind = value(QStringLiteral("Driver")).trimmed().compare(QStringLiteral("sqlite"), Qt::CaseInsensitive) == 0
        ? Dialect::Kind::Sqlite
        : Dialect::Kind::SqlServer;
    t.server = value(QStringLiteral("Svr"));
    t.user = value(QStringLiteral("UID"));
    t.password = value(QStringLiteral("PWD"));
    t.dbName = value(QStringLiteral("DBname"));
    return t;
}

} // namespace SettingsStore
