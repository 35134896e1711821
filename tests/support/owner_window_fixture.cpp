/*
 * Shared steps for the owner window's tests. SetUpWindow builds a demo-data database with the
 * test's rows, fixes the clock at 15 November 2026 10:00, logs in as 1001 with every office
 * visible, and shows the window. The other helpers find the window's children by name, so they
 * need SetUpWindow first. TearDownWindow destroys the window before the clock, prompts and
 * database.
 */
#include "support/owner_window_fixture.h"

#include "support/view_input.h"

#include "common/office_scope.h"
#include "owner/owner_navigator.h"
#include "shell/item_tree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

void OwnerWindowFixture::SetUpWindow(const QString &extraRows)
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData, extraRows);
    m_prompts = std::make_unique<RecordingPrompts>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 11, 15), QTime(10, 0)));
    LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
            QStringLiteral("P01"), QStringLiteral("财务主管"));
    CanSeeAllOffices = true;
    m_w = std::make_unique<OwnerLedgerWindow>();
    m_w->show();
}

void OwnerWindowFixture::TearDownWindow()
{
    m_w.reset();
    m_clock.reset();
    m_prompts.reset();
    m_db.reset();
}

QString OwnerWindowFixture::CellText(const QTableView *grid, int row, int col)
{
    return GridText(grid, row, col);
}

void OwnerWindowFixture::Click(const QString &button) const
{
    Find<QPushButton>(button)->click();
}

// The code plus a blank must begin the entry, so "01" does not take an office whose code only
// starts with 01. When nothing matches, the list keeps its index. With click false only the index
// moves, and officeChosen does not run.
void OwnerWindowFixture::ChooseOffice(const QString &code, bool click) const
{
    auto *combo = Find<QComboBox>(QStringLiteral("Combo1"));
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(code + u' ')) {
            combo->setCurrentIndex(i);
            break;
        }
    if (click)
        m_w->OfficeNavigator()->officeChosen();
}

void OwnerWindowFixture::ChooseMonth(const QString &year, const QString &month) const
{
    Find<QComboBox>(QStringLiteral("Combo11"))->setCurrentText(year);
    Find<QComboBox>(QStringLiteral("Combo12"))->setCurrentText(month);
}

QTreeWidgetItem *OwnerWindowFixture::Node(const QString &key) const
{
    return FindNodeByKey(Find<QTreeWidget>(QStringLiteral("TreeView1")), key);
}

void OwnerWindowFixture::ClickNode(const QString &key) const
{
    QTreeWidgetItem *n = Node(key);
    QVERIFY2(n, qPrintable(key));
    ClickNodeOf(Find<QTreeWidget>(QStringLiteral("TreeView1")), n);
}

// The office and month are set before any node is clicked. Node $1 is opened before the owner node
// under it.
void OwnerWindowFixture::ChooseOwner(const QString &node, const QString &month, const QString &year) const
{
    ChooseOffice(QStringLiteral("01"));
    ChooseMonth(year, month);
    ClickNode(QStringLiteral("$1"));
    ClickNode(node);
}

QString OwnerWindowFixture::Balance() const
{
    return Find<QLineEdit>(QStringLiteral("Text6"))->text();
}
