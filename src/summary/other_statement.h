#pragma once

#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>
#include <utility>

// One row of the other-party statement: 序, 类型, 名称, 代收代付项目, 金额,
// 收(付)款日期, 摘要, 开票类型, 开票号, 收(付)款方式, 票据号, 收(付)款人, 备注.
struct OtherStatementRow
{
    static constexpr int kColumns = 13;
    static constexpr int kAmountColumn = 4;
    enum class Kind { Record, Subtotal, GrandTotal };

    Kind kind = Kind::Record;
    std::array<QString, kColumns> cells;
    std::optional<Money> amount; // the amount of column 4; empty on a record without one
    bool operator==(const OtherStatementRow &) const = default;
};
// Texts and a plain amount: a growing list moves its rows as bytes.
Q_DECLARE_TYPEINFO(OtherStatementRow, Q_RELOCATABLE_TYPE);

// The two blocks of the statement.
enum class OtherStatementBlock { Income, Payments };

struct OtherStatementRequest
{
    QStringList officeCodes; // an office may be named twice; its records still come once
    QDate firstDay;
    QDate lastDay;
    QStringList itemCodes;
};

// Builds the statement block by block. Each block is read whole before its rows
// are appended, so a database error (DbError, thrown to the caller) appends
// nothing of that block.
class OtherStatement
{
public:
    OtherStatement() = default;
    // Starts without rows in the room of an earlier statement's list (see takeRows),
    // so that a run like the last one appends its rows without growing the list:
    // fresh memory costs a large statement more than filling it.
    explicit OtherStatement(QVector<OtherStatementRow> &&room) : m_rows(std::move(room)) { m_rows.clear(); }

    // The records of other parties of one block, by date and then entry order, and a
    // 合计 row when they do not sum to zero. Receipts count only items under 收入.
    void appendBlock(OtherStatementBlock block, const OtherStatementRequest &request);
    // The closing 总计 row over every amount listed.
    void appendGrandTotal();

    const QVector<OtherStatementRow> &rows() const { return m_rows; }
    // Hands the rows over, leaving the statement without rows.
    QVector<OtherStatementRow> takeRows() { return std::exchange(m_rows, {}); }
    Money grandTotal() const { return m_grandTotal; }

private:
    QString nextIndex() const { return QString::number(m_rows.size() + 1); }
    // A 合计 or 总计 row: its number, caption and amount.
    void appendTotal(OtherStatementRow::Kind kind, const QString &caption, Money amount);

    QVector<OtherStatementRow> m_rows;
    Money m_grandTotal;
};
