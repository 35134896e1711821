#include "app/register_windows.h"
#include "common/db_connection.h"
#include "common/office_scope.h"
#include "shell/item_tree.h"
#include "summary/other_statement_window.h"
#include "summary/summary_window_fixture.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

const char *kFixture =
    "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业, 终止日期, 对应部门代号) VALUES "
    "('O1', '东区', 0, NULL, 'D1'), ('O2', '西区', 0, NULL, 'D1');"
    "INSERT INTO 授权小区 (工号, 管理处代号) VALUES ('E1', 'O1');"
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES "
    "('A1', '场地费', 'XMLX001', 1, '收入'), ('C1', '维修', 'XMLX003', 1, '支出');"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES "
    "('商户甲', '其他', 'A1', '2026-03-02', 100, 0, 'O1'), ('商户乙', '其他', 'A1', '2026-03-03', 20, 0, 'O2');"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, SC, 管理处) VALUES "
    "('供方甲', '其他', 'C1', '2026-03-05', 30, 0, 'O1');";

} // namespace

class TestOtherStatementWindow : public QObject, SummaryWindowFixture<OtherStatementWindow>
{
    Q_OBJECT

    QCheckBox *box(const char *name) const { return m_window->findChild<QCheckBox *>(name); }

private slots:
    void init() { setUp(kFixture); }
    void cleanup() { tearDown(); }

    void opensWithOfficesAndItems()
    {
        OtherStatementWindow &w = open();
        QCOMPARE(w.objectName(), QString("frm其他收支统计表"));
        // The department's offices, then the granted one again: the list keeps duplicates.
        QStringList texts;
        for (int i = 0; i < w.officeList()->count(); ++i)
            texts << w.officeList()->item(i)->text();
        QCOMPARE(texts, (QStringList{"O1 东区", "O2 西区", "O1 东区"}));
        QVERIFY(FindNodeByKey(w.itemTree(), "Root"));
        QVERIFY(FindNodeByKey(w.itemTree(), "$C1"));
        QCOMPARE(w.gridModel()->columnCount(), 13);
        QCOMPARE(w.gridModel()->headerData(3, Qt::Horizontal).toString(), QString("代收代付项目"));
    }

    void selectAll()
    {
        OtherStatementWindow &w = open();
        QCheckBox *all = box("Check1");
        all->click();
        QCOMPARE(w.officeList()->selectedItems().size(), 3);
        all->click();
        QCOMPARE(w.officeList()->selectedItems().size(), 0);
    }

    void checks_data()
    {
        QTest::addColumn<bool>("office");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no office, nothing else either")
            << false << QDate(2026, 3, 1) << "" << "" << "请选择管理处" << "";
        QTest::newRow("start after end") << true << QDate(2026, 3, 21) << "2" << "$A1" << "开始日期不能大于截止日期"
                                         << "DTPicker1";
        QTest::newRow("no kind") << true << QDate(2026, 3, 1) << "" << "$A1" << "请选择需要统计的类别" << "Check2";
        QTest::newRow("no item") << true << QDate(2026, 3, 1) << "23" << "" << "请选择项目类别项目类别" << "";
        QTest::newRow("a top category alone chooses no item")
            << true << QDate(2026, 3, 1) << "3" << "*XMLX002" << "请选择项目类别项目类别" << "";
    }
    void checks()
    {
        QFETCH(bool, office);
        QFETCH(QDate, start);
        QFETCH(QString, kinds);
        QFETCH(QString, item);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        OtherStatementWindow &w = open();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.officeList()->item(0)->setSelected(office);
        w.startDate()->setDate(start);
        box("Check2")->setChecked(kinds.contains('2'));
        box("Check3")->setChecked(kinds.contains('3'));
        if (!item.isEmpty())
            FindNodeByKey(w.itemTree(), item)->setCheckState(0, Qt::Checked);
        w.runReport();
        QCOMPARE(m_prompts->texts(), QStringList{message});
        QCOMPARE(w.gridModel()->rowCount(), 0);
        if (!focus.isEmpty()) {
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName().left(focus.size()), focus);
        }
    }

    void runListsBothBlocks()
    {
        OtherStatementWindow &w = open();
        box("Check1")->click();
        box("Check2")->setChecked(true);
        box("Check3")->setChecked(true);
        FindNodeByKey(w.itemTree(), "Root")->setCheckState(0, Qt::Checked);
        w.runReport();
        QVERIFY(m_prompts->messages.isEmpty());
        QCOMPARE(lines(), (QStringList{"1|收入|商户甲|场地费|100.00|2026-03-02|||||||",
                                       "2|收入|商户乙|场地费|20.00|2026-03-03|||||||",
                                       "3||合计||120.00||||||||",
                                       "4|支出|供方甲|维修|30.00|2026-03-05|||||||",
                                       "5||合计||30.00||||||||",
                                       "6||总计||150.00||||||||"}));
        ReportGridModel *model = w.gridModel();
        QCOMPARE(model->data(model->index(2, 4), Qt::BackgroundRole).value<QColor>(), QColor(192, 255, 255));
        QCOMPARE(model->data(model->index(2, 2), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
        QVERIFY(!model->data(model->index(5, 4), Qt::BackgroundRole).isValid());
        QVERIFY(model->mergedWithAbove(1, 1));
        QVERIFY(w.grid()->isVisible());
    }

    // A failing listing is said once; what was listed stays, and no 总计 row
    // pretends the statement is complete.
    void errorStopsWithoutGrandTotal()
    {
        OtherStatementWindow &w = open();
        box("Check1")->click();
        box("Check2")->setChecked(true);
        box("Check3")->setChecked(true);
        FindNodeByKey(w.itemTree(), "Root")->setCheckState(0, Qt::Checked);
        m_db->exec("DROP TABLE DSDF付款记录New");
        w.runReport();
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->lastText().startsWith("错误号："));
        QCOMPARE(lines().size(), 3);
        QVERIFY(lines().last().contains("合计"));
        QVERIFY(w.grid()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w.isRunning());
    }

    void menuOpensIt()
    {
        MainWindow main;
        RegisterAllWindows(main);
        main.resize(1200, 800);
        main.show();
        QWidget *w = main.ShowChild(QStringLiteral("其他收支统计表"));
        QVERIFY(qobject_cast<OtherStatementWindow *>(w));
        QCOMPARE(w->objectName(), QString("frm其他收支统计表"));
    }
};

QTEST_MAIN(TestOtherStatementWindow)
#include "tst_other_statement_window.moc"
