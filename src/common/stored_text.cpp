/*
 * Checks texts about to be stored against their column sizes, giving the message for the first
 * text that is too long, or throwing it as a DbError.
 */
#include "common/stored_text.h"

#include "common/db_error.h"

QString TextTooLongMessage(const QString &caption, int maxLength)
{
    return caption + QStringLiteral("不能超过%1个字符").arg(maxLength);
}

std::optional<QString> TooLongTextMessage(const QList<StoredTextField> &fields)
{
    for (const StoredTextField &f : fields)
        if (!f.value.isNull() && f.value.toString().size() > f.maxLength)
            return TextTooLongMessage(f.caption, f.maxLength);
    return std::nullopt;
}

void RequireTextsFit(const QList<StoredTextField> &fields)
{
    if (const auto message = TooLongTextMessage(fields))
        throw DbError(QStringLiteral("8152"), *message);
}
