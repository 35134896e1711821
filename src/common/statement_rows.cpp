/*
 * Builds the rows of a statement report. The selection is checked first. Each record's date
 * becomes a sortable stamp and a day text shared through DayTexts. Each kind's records are sorted
 * and written as a block with its subtotal, and closing rows add the unified payments and the
 * grand total. WriteBlock and WriteClosingRows share grandTotal, so every block must be written
 * before the closing rows or the total would miss it. UnifiedPaymentSum sums the unified payments
 * table over the chosen items, querying it in chunks of item codes.
 */
#include "common/db_connection.h"
#include "common/party_kind.h"
#include "common/statement_engine.h"
#include "common/unified_payments.h"

#include <algorithm>
#include <array>
#include <unordered_map>

QString StatementKindLabel(StatementKind kind)
{
    switch (kind) {
    case StatementKind::Income:
        return QStringLiteral("纯收入");
    case StatementKind::Collections:
        return QStringLiteral("代收");
    case StatementKind::Advances:
        return QStringLiteral("预收");
    case StatementKind::Payments:
        return QStringLiteral("代付");
    case StatementKind::AdvancePayments:
        return QStringLiteral("预付");
    }
    // A value outside the five named kinds falls through to an empty label.
    return {};
}

const QString &StoredPartyKind(StatementParties parties)
{
    // Any value other than Owners takes the employee kind's stored text, not only Employees.
    return TraitsOf(parties == StatementParties::Owners ? PartyKind::Owner : PartyKind::Employee).storedKind;
}

QStringList ItemCodesOfTickedKeys(const QStringList &tickedKeys)
{
    // Keys of these three top categories name no item and are dropped; every other key loses its
    // first character, so a key "xK01" gives the code "K01".
    static const QStringList tops{QStringLiteral("*XMLX001"), QStringLiteral("*XMLX002"), QStringLiteral("*XMLX003")};
    QStringList codes;
    for (const QString &key : tickedKeys)
        if (!tops.contains(key))
            codes << key.mid(1);
    return codes;
}

std::optional<StatementCheckFailure> CheckStatementSelection(const StatementSelection &s)
{
    using Focus = StatementCheckFailure::Focus;
    // The checks run in this order and only the first failure is returned: party, date range,
    // kind, then items.
    if (!s.anyPartyTicked)
        return StatementCheckFailure{s.parties == StatementParties::Owners ? QStringLiteral("请选择业主")
                                                                           : QStringLiteral("请选择员工"),
                                     Focus::Unchanged};
    // Equal days pass, giving a one-day statement.
    if (s.firstDay > s.lastDay)
        return StatementCheckFailure{QStringLiteral("开始日期不能大于截止日期"), Focus::FirstDay};
    if (!s.anyKindTicked)
        return StatementCheckFailure{QStringLiteral("请选择需要统计的类别"), Focus::FirstKind};
    // Top categories alone name no item: a run with a kind listed by item is refused
    // here rather than reaching the queries with an empty list; 预收 lists without.
    if (s.tickedItemKeys.isEmpty() || (s.itemListingTicked && ItemCodesOfTickedKeys(s.tickedItemKeys).isEmpty()))
        return StatementCheckFailure{QStringLiteral("请选择项目类别项目类别"), Focus::Unchanged};
    return std::nullopt;
}

namespace StatementRows {

void ReadDate(const QVariant &value, qint64 &stamp, QString &day, DayTexts *days)
{
    // Cleared first so that every early return leaves stamp 0, which sorts first, and an empty
    // day.
    stamp = 0;
    day.clear();
    if (value.isNull())
        return;
    if (value.typeId() == QMetaType::QString) {
        // Stored as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss": the digits are read
        // directly, as a statement reads one date per record. A text that is no
        // date sorts first and shows an empty day.
        const QString text = value.toString();
        stamp = Dialect::isoStamp(text);
        if (!stamp)
            return;
        if (!days) {
            day = text.left(10);
            return;
        }
        // The day key is the stamp without its six time digits: 20240315140509 / 1000000 gives
        // 20240315.
        day = days->text(int(stamp / 1000000), [&] { return text.left(10); });
        return;
    }
    const QDateTime dt = Dialect::readDateTime(value);
    const QDate date = dt.date();
    if (!date.isValid())
        return;
    int hms = 0;
    // A date without a valid time counts as 00:00:00, so it sorts before any timed record of the
    // same day.
    if (dt.time().isValid())
        hms = dt.time().hour() * 10000 + dt.time().minute() * 100 + dt.time().second();
    // For 2024-03-15 14:05:09 this gives 20240315 * 1000000 + 140509 = 20240315140509, so numeric
    // order is date order, then time order.
    stamp = (qint64(date.year()) * 10000 + date.month() * 100 + date.day()) * 1000000 + hms;
    day = date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The raw-text form for direct rows: text that gives no stamp leaves stamp 0 and an empty day, as
// in the variant form.
void ReadDate(QByteArrayView text, qint64 &stamp, QString &day, DayTexts &days)
{
    stamp = Dialect::isoStamp(text);
    day.clear();
    if (!stamp)
        return;
    day = days.text(int(stamp / 1000000), [&] { return QString::fromLatin1(text.first(10)); });
}

// Day texts are kept in two stores: one array per year, made on demand, for the 512 years around
// the first year placed, and a map for every other ymd.
struct DayTexts::Years
{
    static constexpr int kSpan = 512;        // years found by place
    static constexpr int kDaysOfYear = 13 * 32; // mmdd of 0101 to 1231 by place
    int first = 0;                           // the first year found by place
    std::array<std::unique_ptr<std::array<QString, kDaysOfYear>>, kSpan> byYear;
    std::unordered_map<int, QString> others;
};

DayTexts::DayTexts() = default;
DayTexts::~DayTexts() = default;
DayTexts::DayTexts(DayTexts &&) noexcept = default;
DayTexts &DayTexts::operator=(DayTexts &&) noexcept = default;

QString &DayTexts::place(int ymd)
{
    if (!m_years) {
        m_years = std::make_unique<Years>();
        // The window is centred on the first date placed: a first ymd of 20240315 makes first
        // 1768, covering the years 1768 to 2279.
        m_years->first = ymd / 10000 - Years::kSpan / 2;
    }
    Years &y = *m_years;
    const int year = ymd / 10000 - y.first;
    const int mmdd = ymd % 10000;
    // Month and day become month*32+day, so 0315 gives 3*32+15 = 111 and 1231 gives 415, the last
    // of 416 places; a year outside the window or a larger mmdd goes to the map.
    if (year < 0 || year >= Years::kSpan || mmdd < 0 || mmdd / 100 * 32 + mmdd % 100 >= Years::kDaysOfYear)
        return y.others[ymd];
    auto &days = y.byYear[size_t(year)];
    if (!days)
        days = std::make_unique<std::array<QString, Years::kDaysOfYear>>();
    return (*days)[size_t(mmdd / 100 * 32 + mmdd % 100)];
}

void ReadDate(const RowReader &row, int column, qint64 &stamp, QString &day, DayTexts &days)
{
    // Direct rows hand over their UTF-8 bytes, so no QVariant is built for the cell.
    if (row.isDirect())
        ReadDate(row.utf8(column), stamp, day, days);
    else
        ReadDate(row.value(column), stamp, day, &days);
}

void SortRecords(QVector<Record> &records)
{
    // Read through the parties' index, a party's records mostly come in order already.
    const auto before = [](const Record &a, const Record &b) {
        // Equal stamps fall back to the key, so records of the same moment keep a fixed order.
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.key < b.key;
    };
    // The linear check spares a full sort when the order already holds.
    if (std::is_sorted(records.cbegin(), records.cend(), before))
        return;
    std::sort(records.begin(), records.end(), before);
}

// Records are taken by value, so their texts can be moved into the table.
void WriteBlock(ReportTable &table, StatementKind kind, const QString &partyLabel, QVector<Record> records,
                Money &grandTotal)
{
    // A kind with no records writes no rows at all, not even a subtotal.
    if (records.isEmpty())
        return;
    const QString label = StatementKindLabel(kind);
    Money subtotal;
    for (Record &rec : records) {
        const int r = table.appendRow(ReportRowKind::Detail);
        table.setText(r, 1, label);
        table.setText(r, 2, partyLabel);
        table.setText(r, 3, std::move(rec.item));
        table.setText(r, 4, rec.amount.toString());
        table.setAmount(r, rec.amount);
        table.setText(r, 5, std::move(rec.day));
        table.setText(r, 6, std::move(rec.summary));
        table.setText(r, 7, std::move(rec.invoiceType));
        table.setText(r, 8, std::move(rec.invoiceNo));
        table.setText(r, 9, std::move(rec.method));
        table.setText(r, 10, std::move(rec.billNo));
        table.setText(r, 11, std::move(rec.person));
        table.setText(r, 12, std::move(rec.remark));
        // Each amount goes into both the block's subtotal and the caller's grand total.
        subtotal += rec.amount;
        grandTotal += rec.amount;
    }
    // A block whose amounts cancel, say 50.00 and -50.00, shows its details but no subtotal row.
    if (!subtotal.isZero()) {
        const int r = table.appendRow(ReportRowKind::Subtotal);
        table.setText(r, 2, QStringLiteral("合计"));
        table.setText(r, 4, subtotal.toString());
        table.setAmount(r, subtotal);
        table.setColoured(r, 2);
        table.setColoured(r, 4);
    }
}

void WriteClosingRows(ReportTable &table, bool paymentsTicked, Money unifiedSum, Money &grandTotal)
{
    // The unified row appears only when payments are ticked and their sum is non-zero, and only
    // then joins the grand total.
    if (paymentsTicked && !unifiedSum.isZero()) {
        const int r = table.appendRow(ReportRowKind::Unified);
        table.setText(r, 1, QStringLiteral("代付"));
        table.setText(r, 2, QStringLiteral("统一付款"));
        table.setText(r, 4, unifiedSum.toString());
        table.setAmount(r, unifiedSum);
        grandTotal += unifiedSum;
    }
    // The total row is always written, showing zero when no block had records.
    const int r = table.appendRow(ReportRowKind::Total);
    table.setText(r, 2, QStringLiteral("总计"));
    table.setText(r, 4, grandTotal.toString());
    table.setAmount(r, grandTotal);
}

Money UnifiedPaymentSum(const StatementRequest &request)
{
    const DbConnection &db = DbConnection::current();
    const Dialect &d = db.dialect();
    const bool owners = request.parties == StatementParties::Owners;
    Money sum;
    // Item codes in chunks, each with the few fixed parameters, below 2,100 in all.
    constexpr qsizetype kChunk = 1900;
    // No item codes means no query and a zero sum. With 4,000 codes, three queries run with 1,900,
    // 1,900 and 200 codes, and each adds its own sum.
    for (qsizetype from = 0; from < request.itemCodes.size(); from += kChunk) {
        const QStringList chunk = request.itemCodes.mid(from, kChunk);
        // The stored date's range besides its day: the index of the kind and name
        // (unified payments are few) then finds the range, whether or not statistics
        // were gathered; the office and the items are not looked up by their indexes,
        // which hold every payment of the office.
        QVariantList params{StoredPartyKind(request.parties), kUnifiedPaymentName, db.date(request.firstDay),
                            db.date(request.lastDay.addDays(1)), request.firstDay.toString(QStringLiteral("yyyyMMdd")),
                            request.lastDay.toString(QStringLiteral("yyyyMMdd"))};
        // The upper bound is the day after lastDay, exclusive, so any time on lastDay counts; the
        // day text BETWEEN the two yyyyMMdd texts bounds the same days inclusively.
        QString sql = QStringLiteral("SELECT %1 FROM DSDF付款记录New WHERE 对象类型 = ? AND 名称 = ? AND 付款日期 >= ? "
                                     "AND 付款日期 < ? AND %2 BETWEEN ? AND ?")
                          .arg(d.moneyUnitsSum(QStringLiteral("金额")), d.dayText(QStringLiteral("付款日期")));
        // Only owners' payments are limited to the office. Its parameter follows the six fixed
        // ones, matching the placeholder's position.
        if (owners) {
            sql += QStringLiteral(" AND %1 = ?").arg(d.notAnIndex(QStringLiteral("管理处")));
            params << request.officeCode;
        }
        QStringList marks;
        for (const QString &code : chunk) {
            marks << QStringLiteral("?");
            params << code;
        }
        sql += QStringLiteral(" AND %1 IN (%2)").arg(d.notAnIndex(QStringLiteral("项目")), marks.join(u','));
        // Read as rows: the statement is prepared once and reused by later runs.
        RowReader units = db.read(sql, params);
        // A sum query returns one row; nothing is added when no row comes back.
        if (units.next())
            sum += Money::fromUnits(units.toInt64(0));
    }
    return sum;
}

QVector<StatementKind> OrderedKinds(const QVector<StatementKind> &kinds)
{
    QVector<StatementKind> out;
    // The kinds come out in the order of kStatementKinds, whatever order they were given in; a
    // kind not in kStatementKinds is dropped.
    for (StatementKind k : kStatementKinds)
        if (kinds.contains(k))
            out << k;
    return out;
}

} // namespace StatementRows
