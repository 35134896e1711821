#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QDate;
class QWidget;

// Whether a date box's text shows the date. A text with a part still being typed
// ("2026-03-5", "202-03-15") shows no date yet and is not compared; once every
// part is whole (a year of four digits, a month and a day of two) it is compared.
bool DateShownAs(const QString &shown, QDate date);

// What a press on 保存, 核销, 确定 or 删除 must do, read back from the database
// afterwards: a save stores every field on show (date, amount to the 0.0001, item,
// party, the codes of the lists, the texts) into the one row it adds or the chosen
// row it changes, and changes nothing else; a 删除 removes the chosen row and
// nothing else; a write-off writes one payment per settled receipt, of the amount
// on show for it. The settings windows' code and name as well.
class SaveCheck
{
public:
    // The fields on show around the button and the tables as they stand; nothing
    // when the button neither saves nor deletes.
    static SaveCheck before(QWidget *button);
    bool armed() const { return m_armed; }
    // The window, its tab or dialog and the button, to count the presses checked.
    const QString &label() const { return m_label; }
    // Given what the program said since the press: nothing when the press did not
    // report success (no success message; in a window that says nothing on success,
    // no change), else the faults found, empty when none.
    std::optional<QString> after(const QStringList &said) const;

    enum class Rule { AsTyped, TrimToNull, DropCrLfToNull, EmptyToNull, Trim, NotNull };
    enum class Kind { Date, DateText, Amount, Item, Code, Text };
    // A column and what was on show for it.
    struct Field
    {
        QString column;
        Kind kind = Kind::Text;
        QString shown;
        Rule rule = Rule::AsTyped;
        QVariant kept;      // Amount: the stored amount a shown, unchanged one keeps;
                            // Code: the stored code kept while the list shows none
        bool cents = false; // Amount: stored rounded to whole cents
    };
    enum class Press { Add, Change, Delete, WriteOff };

private:
    using Table = QHash<QString, QHash<QString, QVariant>>; // key -> column -> value
    static QList<Table> readTables();
    QString compare(const QString &where, const QHash<QString, QVariant> &row) const;

    bool m_armed = false;
    bool m_silent = false; // success is not said, only done
    Press m_press = Press::Add;
    int m_table = 0;
    QString m_key;         // the chosen row: its key
    QString m_label;
    QList<Field> m_fields;
    QHash<QString, QString> m_settle; // write-off: receipt key -> 本次结算金额 on show
    QList<Table> m_tables;
};
