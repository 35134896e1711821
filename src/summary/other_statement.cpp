#include "summary/other_statement.h"

#include "common/db_connection.h"
#include "common/row_reader.h"
#include "common/party_kind.h"
#include "common/repeated_texts.h"
#include "common/statement_engine.h"
#include "common/text_hash.h"
#include "summary/in_list_marks.h"

#include <algorithm>
#include <vector>

namespace {

constexpr qsizetype kChunk = 1000;

// What differs between the receipt and the payment block.
struct BlockPolicy
{
    QString label;
    QString table;
    QString key;
    QString dateColumn;
    QString methodColumn;
    QString personColumn;
    QString topCategory; // empty: any
    QString partyIndex;  // leads by party kind: other parties are few among the rows
};

BlockPolicy policyOf(OtherStatementBlock block)
{
    if (block == OtherStatementBlock::Income)
        return {QStringLiteral("收入"), QStringLiteral("DSDF收款记录New"), QStringLiteral("SK_ID"),
                QStringLiteral("收款日期"), QStringLiteral("收款方式"), QStringLiteral("收款人"), QStringLiteral("收入"),
                QStringLiteral("DSDF收款记录New_party")};
    return {QStringLiteral("支出"), QStringLiteral("DSDF付款记录New"), QStringLiteral("FK_ID"),
            QStringLiteral("付款日期"), QStringLiteral("付款方式"), QStringLiteral("付款人"), QString(),
            QStringLiteral("DSDF付款记录New_party")};
}

// Where a record goes in the listing: by stored date and time, then by key.
struct Place
{
    qint64 stamp = 0; // yyyyMMddHHmmss; a date stored without a time is that day at 00:00:00
    qint64 key = 0;
    qsizetype index = 0;
};

// Appends the block's records to rows in the listing's order; on an error the
// rows read so far are taken off again before it reaches the caller.
void readRecords(const BlockPolicy &policy, const OtherStatementRequest &request, QVector<OtherStatementRow> &rows)
{
    const qsizetype first = rows.size();
    std::vector<Place> places;
    TextSet<QByteArray> items;
    for (const QString &code : request.itemCodes)
        items.insert(code.toUtf8());
    if (items.empty())
        return;
    QStringList offices;
    TextSet<QString> seen;
    for (const QString &code : request.officeCodes) {
        if (seen.insert(code).second)
            offices << code;
    }
    const DbConnection &db = DbConnection::current();
    const QString topCondition = policy.topCategory.isEmpty() ? QStringLiteral("c.代号 IS NOT NULL")
                                                              : QStringLiteral("c.顶级类别 = ?");
    // The names of parties, categories, invoice types, methods and staff repeat from
    // record to record: each is made once. The other texts are the records' own.
    SharedTexts names, categories, invoiceTypes, methods, people;
    StatementRows::DayTexts days;
    try {
        for (qsizetype from = 0; from < offices.size(); from += kChunk) {
            const QStringList chunk = offices.mid(from, kChunk);
            const QString sql =
                QStringLiteral("SELECT r.%1, c.代号, r.名称, c.名称, r.金额, r.%2, r.摘要, t.名称, r.开票号, m.名称, "
                               "r.票据号, e.姓名, r.备注 FROM %3 "
                               "LEFT JOIN DSDF项目类别 c ON c.代号 = r.项目 "
                               "LEFT JOIN DSDF收款方式New m ON m.代号 = r.%4 "
                               "LEFT JOIN DSDF开票类型New t ON t.代号 = r.开票类型 "
                               "LEFT JOIN 员工档案 e ON e.工号 = r.%5 "
                               "WHERE %6 AND r.对象类型 = ? AND r.SC = 0 AND %8 >= ? AND %8 < ? "
                               "AND r.管理处 IN (%7)")
                    .arg(policy.key, policy.dateColumn,
                         db.dialect().tableReadBy(policy.table, QStringLiteral("r"), policy.partyIndex),
                         policy.methodColumn, policy.personColumn, topCondition, InListMarks(chunk.size()),
                         // The kind's entries of the party index in turn, with or without
                         // statistics (which on a large site skip through every name to the dates).
                         db.dialect().notAnIndex(QStringLiteral("r.") + policy.dateColumn));
            QVariantList params;
            if (!policy.topCategory.isEmpty())
                params << policy.topCategory;
            params << TraitsOf(PartyKind::Other).storedKind << db.date(request.firstDay)
                   << db.date(request.lastDay.addDays(1));
            for (const QString &code : chunk)
                params << code;
            // A read that ends early throws, never a shorter list.
            RowReader r = db.read(sql, params);
            while (r.next()) {
                // The category's code among the codes asked for, as stored: a code
                // stored as bytes equals none of them.
                if (r.isBlob(1) || !items.contains(r.utf8(1)))
                    continue;
                Place place{0, r.toInt64(0), rows.size() - first};
                OtherStatementRow &row = rows.emplace_back();
                StatementRows::ReadDate(r, 5, place.stamp, row.cells[5], days);
                row.cells[1] = policy.label;
                row.cells[2] = names(r.utf8(2));
                row.cells[3] = categories(r.utf8(3));
                if (!r.isNull(4))
                    row.amount = r.money(4);
                row.cells[4] = row.amount.value_or(Money()).toString();
                row.cells[6] = r.toString(6);
                row.cells[7] = invoiceTypes(r.utf8(7));
                row.cells[8] = r.toString(8);
                row.cells[9] = methods(r.utf8(9));
                row.cells[10] = r.toString(10);
                row.cells[11] = people(r.utf8(11));
                row.cells[12] = r.toString(12);
                places.push_back(place);
            }
        }
    } catch (...) {
        rows.resize(first);
        throw;
    }
    // The places are sorted, not the rows; each row then moves once, along the
    // cycles of the order, within the rows themselves.
    std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.key < b.key;
    });
    OtherStatementRow *block = rows.data() + first;
    std::vector<bool> done(places.size(), false);
    for (size_t start = 0; start < places.size(); ++start) {
        if (done[start])
            continue;
        OtherStatementRow held = std::move(block[start]);
        size_t to = start;
        for (;;) {
            done[to] = true;
            const size_t from = size_t(places[to].index);
            if (from == start) {
                block[to] = std::move(held);
                break;
            }
            block[to] = std::move(block[from]);
            to = from;
        }
    }
}

} // namespace

void OtherStatement::appendBlock(OtherStatementBlock block, const OtherStatementRequest &request)
{
    const qsizetype first = m_rows.size();
    readRecords(policyOf(block), request, m_rows);
    Money subtotal;
    for (qsizetype i = first; i < m_rows.size(); ++i) {
        OtherStatementRow &row = m_rows[i];
        row.cells[0] = QString::number(i + 1);
        const Money amount = row.amount.value_or(Money());
        subtotal += amount;
        m_grandTotal += amount;
    }
    if (!subtotal.isZero())
        appendTotal(OtherStatementRow::Kind::Subtotal, QStringLiteral("合计"), subtotal);
}

void OtherStatement::appendGrandTotal()
{
    appendTotal(OtherStatementRow::Kind::GrandTotal, QStringLiteral("总计"), m_grandTotal);
}

void OtherStatement::appendTotal(OtherStatementRow::Kind kind, const QString &caption, Money amount)
{
    OtherStatementRow total;
    total.kind = kind;
    total.cells[0] = nextIndex();
    total.cells[2] = caption;
    total.amount = amount;
    total.cells[4] = amount.toString();
    m_rows.append(std::move(total));
}
