#pragma once

#include "common/db_connection.h"

#include <QString>

// The per-user settings store: INI file "Velmora2011.ini" under XDG_CONFIG_HOME,
// section "DBConfig". The program only reads it; a missing key reads as empty text.
namespace SettingsStore {

QString filePath();
QString value(const QString &key);
// The value of a key in a section of an INI file's content, exactly as stored.
QString valueIn(const QByteArray &fileContent, const QString &section, const QString &key);

// "Driver" = "sqlite" takes DBname as the database file; anything else is SQL Server.
DbTarget databaseTarget();

} // namespace SettingsStore
