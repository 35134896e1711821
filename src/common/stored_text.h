#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The longest texts the movement tables and the settings' tables keep, in characters:
// the sizes that the schemas in db/ give their columns. SQL Server refuses a longer
// text, SQLite would keep it; the program keeps both to these sizes. The entry boxes
// take no more, and the rules that build a record refuse a longer text before anything
// is written. (Codes of the settings are kept shorter still, to 8 characters.)
namespace StoredTextSize {
inline constexpr int kName = 100;      // 名称 of a party named on the row
inline constexpr int kInvoiceNo = 100; // 开票号
inline constexpr int kVoucherNo = 100; // 票据号
inline constexpr int kCode = 100;      // 开票类型, 收款方式, 付款方式, 收款人, 付款人
inline constexpr int kSummary = 500;   // 摘要
inline constexpr int kRemark = 500;    // 备注, also of item categories and code lists
inline constexpr int kListName = 100;  // 名称 of an item category, invoice type or receipt method
} // namespace StoredTextSize

// One text a record is about to store, with the caption the user knows it by.
struct StoredTextField
{
    QString caption; // 摘要, 用途, 开票号, ...
    QVariant value;  // the value written: a text, or NULL
    int maxLength = 0;
};

// "摘要不能超过500个字符"
QString TextTooLongMessage(const QString &caption, int maxLength);

// The message for the first text longer than its column keeps; nothing when every
// text fits.
std::optional<QString> TooLongTextMessage(const QList<StoredTextField> &fields);

// The same as a refusal of the writer: throws DbError with that message when a text
// is too long, so that nothing is written. Its number is the one SQL Server gives a
// text that would be cut.
void RequireTextsFit(const QList<StoredTextField> &fields);
