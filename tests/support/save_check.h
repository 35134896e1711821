#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QDate;
class QWidget;

// Whether a date box's text shows the date. A text with a part still being typed
// ("2026-03-5", "202-03-15") shows no date yet and is not compared; once every
// part is whole (a year of four digits, a month and a day of two) it is compared.
bool DateShownAs(const QString &shown, QDate date);

// What a press on 保存, 核销 or 确定 must store: the date, amount and item the
// fields showed just before the press, read back from the database afterwards.
class SaveCheck
{
public:
    // The fields on show around a save button, and the ledger tables as they stand;
    // nothing when the button stores no movement (a settings window's 保存).
    static SaveCheck before(QWidget *button);
    bool armed() const { return m_armed; }
    // Compares every movement the press wrote or changed with what was on show;
    // empty when they agree.
    QString after() const;

private:
    struct Stored
    {
        QString row;                    // every column, to see a change
        QString date, amount, item;
    };
    using Table = QHash<qint64, Stored>;
    static QList<Table> readTables();

    bool m_armed = false;
    bool m_writeOff = false;
    QString m_date, m_amount, m_item;
    bool m_hasItem = false;
    QHash<qint64, QString> m_settle;     // write-off: receipt key -> 本次结算金额 on show
    QList<Table> m_tables;
};
