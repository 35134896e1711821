#pragma once

#include "common/money.h"
#include "common/report_table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The five kinds of record a statement lists, in the order it lists them.
enum class StatementKind { Income, Collections, Advances, Payments, AdvancePayments };
inline constexpr StatementKind kStatementKinds[] = {StatementKind::Income, StatementKind::Collections,
                                                    StatementKind::Advances, StatementKind::Payments,
                                                    StatementKind::AdvancePayments};
// "纯收入", "代收", "预收", "代付", "预付".
QString StatementKindLabel(StatementKind kind);

enum class StatementParties { Owners, Employees };

// One ticked node of the party tree.
struct StatementPartyNode
{
    QString key;   // 名称 of the records: the owner's id in decimal, or the 工号
    QString label; // owners: building, blank, room and owner as the tree shows them
};

// What one run lists.
struct StatementRequest
{
    StatementParties parties = StatementParties::Owners;
    QVector<StatementPartyNode> nodes; // in the tree's order; a party ticked twice is listed twice
    QDate firstDay;
    QDate lastDay;
    QStringList itemCodes;             // the ticked items' codes
    QVector<StatementKind> kinds;      // the ticked kinds, in any order
    QString officeCode;                // owners: the office whose unified payments count
    bool resignedStaff = false;        // employees: the staff set, current or resigned
};

// The statement grid's 13 columns: 序, 类型, party, 项目, 金额, date, 摘要, 开票类型,
// 开票号, 方式, 票据号, 收(付)款人, 备注.
inline constexpr int kStatementColumns = 13;

// Set-based: one query per ticked kind for all ticked parties (in chunks that stay
// below SQL Server's 2,100 parameters), the rows bucketed per party and kind and
// written in the tree's order; records within a block by date, then key. Names
// come from the small code tables read once. Throws DbError at the first failure.
ReportTable RunStatement(const StatementRequest &request);

// The plain reading: one query per party and kind, with the joins done by the
// database. Gives the same grid; kept for comparison and the benchmark. The owner
// row joins as the text of its id (the listings' own form, which no index serves)
// or, with indexedOwnerJoin, by the id itself.
ReportTable RunStatementLiteral(const StatementRequest &request, bool indexedOwnerJoin = false);

// The codes the run reads from the ticked keys of the item tree: every ticked key
// but the three top categories, without its first character ("Root" gives "oot").
QStringList ItemCodesOfTickedKeys(const QStringList &tickedKeys);

// The checks before a run, in their order; the first that fails gives its message
// and where the focus goes.
struct StatementCheckFailure
{
    enum class Focus { Unchanged, FirstDay, FirstKind };
    QString message;
    Focus focus = Focus::Unchanged;
};
struct StatementSelection
{
    StatementParties parties = StatementParties::Owners;
    bool anyPartyTicked = false;
    QDate firstDay;
    QDate lastDay;
    bool anyKindTicked = false;
    QStringList tickedItemKeys;
};
std::optional<StatementCheckFailure> CheckStatementSelection(const StatementSelection &selection);

// Parts the two readings share.
namespace StatementRows {

// One record as a listing writes it.
struct Record
{
    qint64 key = 0;        // SK_ID, YS_ID or FK_ID
    qint64 stamp = 0;      // date and time as yyyymmddhhmmss, for the order
    QString day;           // yyyy-mm-dd
    Money amount;
    QString item, summary, invoiceType, invoiceNo, method, billNo, person, remark;
};

// The date as an orderable number and as its day text.
void ReadDate(const QVariant &value, qint64 &stamp, QString &day);
void SortRecords(QVector<Record> &records);

// Writes the records of one party and kind, with a 合计 row when they do not sum to
// zero. Amounts whose key is in `counted` are not added to the grand total again
// (an advance-funded payment already counted under 代付), `listed` collects keys.
// The records are taken over: their texts move into the table.
void WriteBlock(ReportTable &table, StatementKind kind, const QString &partyLabel, QVector<Record> records,
                Money &grandTotal, const QSet<qint64> *counted, QSet<qint64> *listed);
// The 统一付款 row (when the sum is not zero) and the 总计 row.
void WriteClosingRows(ReportTable &table, bool paymentsTicked, Money unifiedSum, Money &grandTotal);
// The unified payments of the range and items: an office's for owners, every
// office's for employees; no condition on SC.
Money UnifiedPaymentSum(const StatementRequest &request);
// The ticked kinds in their listing order.
QVector<StatementKind> OrderedKinds(const QVector<StatementKind> &kinds);

} // namespace StatementRows
