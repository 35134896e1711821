#pragma once

#include "common/money.h"
#include "common/report_table.h"
#include "common/row_reader.h"

#include <QDate>
#include <QHash>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// The five kinds of record a statement lists, in the order it lists them.
enum class StatementKind { Income, Collections, Advances, Payments, AdvancePayments };
inline constexpr StatementKind kStatementKinds[] = {StatementKind::Income, StatementKind::Collections,
                                                    StatementKind::Advances, StatementKind::Payments,
                                                    StatementKind::AdvancePayments};
// "纯收入", "代收", "预收", "代付", "预付".
QString StatementKindLabel(StatementKind kind);

enum class StatementParties { Owners, Employees };
// 对象类型 of the parties' records, from their party traits.
const QString &StoredPartyKind(StatementParties parties);

// One ticked node of the party tree.
struct StatementPartyNode
{
    QString key;   // 名称 of the records: the owner's id in decimal, or the 工号
    QString label; // owners: building, blank, room and owner as the tree shows them
    int treeIndex = -1; // the node's place among all nodes of the party tree, for the progress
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

// Told how far the walk of the party tree has come: the number of tree nodes
// walked so far (the nodes before the last listed one included).
using StatementProgress = std::function<void(int nodesWalked)>;

// Set-based: the ticked parties are taken in runs of neighbouring nodes, and each
// run reads every table once for all its parties and ticked kinds; the rows are
// bucketed per party and kind and written in the tree's order, and progress is
// told after each run. Records within a block by date and time, then key. Names
// come from the small code tables read once. Throws DbError at the first failure.
ReportTable RunStatement(const StatementRequest &request, const StatementProgress &progress = {});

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
    // A ticked kind whose listing filters by item (every kind but 预收): only such a
    // run needs an item beside the top categories.
    bool itemListingTicked = true;
};
std::optional<StatementCheckFailure> CheckStatementSelection(const StatementSelection &selection);

// Parts the two readings share.
namespace StatementRows {

// One record as a listing writes it.
struct Record
{
    qint64 key = 0;        // SK_ID, YS_ID or FK_ID
    qint64 stamp = 0;      // date and time as yyyymmddhhmmss, for the order; a date alone is 00:00:00
    QString day;           // yyyy-mm-dd
    Money amount;
    QString item, summary, invoiceType, invoiceNo, method, billNo, person, remark;
};

// The day texts a run has made, by yyyymmdd: a statement of many records over a
// few years holds each day's text once. The days of a few centuries around the
// first day asked for are found by place, one table of days per year; any others
// by a hash.
class DayTexts
{
public:
    DayTexts();
    ~DayTexts();
    DayTexts(DayTexts &&) noexcept;
    DayTexts &operator=(DayTexts &&) noexcept;
    // The text of the day yyyymmdd, made by make() the first time.
    template <class Make>
    const QString &text(int ymd, Make make)
    {
        QString &slot = place(ymd);
        if (slot.isNull())
            slot = make();
        return slot;
    }

private:
    QString &place(int ymd);
    struct Years;
    std::unique_ptr<Years> m_years;
};
// The date as an orderable number and as its day text (taken from days when given).
void ReadDate(const QVariant &value, qint64 &stamp, QString &day, DayTexts *days = nullptr);
// The same from the stored text's UTF-8 bytes, as a direct read hands them over.
void ReadDate(QByteArrayView text, qint64 &stamp, QString &day, DayTexts &days);
// A reader's date cell: straight from SQLite its stored text, through a driver the
// date value it makes (which the value reading knows).
void ReadDate(const RowReader &row, int column, qint64 &stamp, QString &day, DayTexts &days);
void SortRecords(QVector<Record> &records);

// Writes the records of one party and kind, with a 合计 row when they do not sum to
// zero, and adds every amount listed to the grand total (a payment out of the
// advance listed under 代付 and 预付 counts twice). The records are taken over:
// their texts move into the table.
void WriteBlock(ReportTable &table, StatementKind kind, const QString &partyLabel, QVector<Record> records,
                Money &grandTotal);
// The 统一付款 row (when the sum is not zero) and the 总计 row.
void WriteClosingRows(ReportTable &table, bool paymentsTicked, Money unifiedSum, Money &grandTotal);
// The unified payments of the range and items: an office's for owners, every
// office's for employees; no condition on SC.
Money UnifiedPaymentSum(const StatementRequest &request);
// The ticked kinds in their listing order.
QVector<StatementKind> OrderedKinds(const QVector<StatementKind> &kinds);

} // namespace StatementRows
