#include "common/settings_store.h"

#include <QFile>
#include <QStandardPaths>

namespace {

// Resolved at every read, so that the folder in XDG_CONFIG_HOME counts as it is now.
QString iniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Velmora2011.ini");
}

bool isComment(QStringView line)
{
    return line.startsWith(u';') || line.startsWith(u'#');
}

} // namespace

namespace SettingsStore {

// Values are taken as stored: everything after the first "=" up to the line's end,
// without the blanks around it. Commas, semicolons, backslashes and quotes are part
// of the value (a password may hold any of them), unlike QSettings' INI lists.
QString valueIn(const QByteArray &fileContent, const QString &section, const QString &key)
{
    QString text = QString::fromUtf8(fileContent);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    bool inSection = false;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView raw : lines) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || isComment(line))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed().toString();
    }
    return QString();
}

} // namespace SettingsStore

namespace {

QString readValue(const QString &key)
{
    QFile file(iniPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return SettingsStore::valueIn(file.readAll(), QStringLiteral("DBConfig"), key);
}

} // namespace

namespace SettingsStore {

QString filePath()
{
    return iniPath();
}

QString value(const QString &key)
{
    return readValue(key);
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
