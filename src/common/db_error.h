#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database, carrying the driver's native code and text.
// Each handler formats it in its own wording ("错误号：" ... "描述：" ...).
class DbError : public std::runtime_error
{
public:
    DbError(QString nativeCode, QString text)
        : std::runtime_error(text.toStdString()), m_code(std::move(nativeCode)), m_text(std::move(text))
    {
    }
    const QString &number() const { return m_code; }
    const QString &description() const { return m_text; }

private:
    QString m_code;
    QString m_text;
};
