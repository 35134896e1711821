#pragma once

#include "common/db_connection.h"
#include "common/money.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// What a test reads back from the database after a window or rule wrote it.

// The first value of the first row of a query.
inline QVariant Sql1(const QString &sql, const QVariantList &params = {})
{
    return DbConnection::current().scalar(sql, params);
}

// One column of a stored payment, "<NULL>" for a NULL.
inline QString Payment(qint64 key, const QString &column)
{
    const QVariant v = Sql1(QStringLiteral("SELECT %1 FROM DSDF付款记录New WHERE FK_ID = ?").arg(column), {key});
    return v.isNull() ? QStringLiteral("<NULL>") : v.toString();
}

// A stored payment's exact amount.
inline Money PaymentAmount(qint64 key)
{
    return Money::fromVariant(Sql1(QStringLiteral("SELECT 金额 FROM DSDF付款记录New WHERE FK_ID = ?"), {key}));
}
