#include "support/app_windows_fixture.h"
#include "support/named_child.h"
#include "support/tab_walk.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A stop's name: a toolbar's button is named by its action.
QString StopName(const QWidget *w)
{
    if (auto *tool = qobject_cast<const QToolButton *>(w); tool && w->objectName().isEmpty() && tool->defaultAction())
        return tool->defaultAction()->objectName();
    return w->objectName();
}

QStringList Names(const QList<QWidget *> &stops)
{
    QStringList names;
    for (const QWidget *w : stops)
        names << StopName(w);
    return names;
}

QWidget *Focus()
{
    return QApplication::focusWidget();
}

// Whether the focus is on the control, and stays there once the events of the opening
// have run.
bool FocusStaysOn(QWidget *control)
{
    QApplication::processEvents();
    if (Focus() != control)
        return false;
    QTest::qWait(50);
    return Focus() == control;
}

} // namespace

// Tab goes through every panel and dialog as it reads: row by row, left to right,
// then along the buttons in the order they stand.
class TestTabOrder : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void tabFollowsTheReadingOrder_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<QString>("button"); // the button that opens the dialog walked
        QTest::addColumn<QString>("part");   // the panel walked; the whole window or dialog when empty
        QTest::addColumn<QStringList>("stops");
        const QStringList receipts{"Text1", "Text2", "Command1", "Text3", "DTPicker2", "Combo2", "Text4", "Text7",
                                   "Combo3", "Text5", "Combo6", "Text8", "Command5", "Command2", "Command3",
                                   "Command4", "Command6"};
        const QStringList advances{"Text11", "Text10", "DTPicker1", "Combo7", "Combo5", "Text13", "Text15",
                                   "Combo4", "Text12", "Text14", "Command8", "Command9", "Command10", "Command11",
                                   "Command7"};
        const QStringList payment{"Text6", "Text1", "Text2", "Text3", "DTPicker1", "Combo1", "Combo2", "Text4",
                                  "Combo3", "Text5", "Text7", "Text8", "Command2", "Command6"};
        QStringList advancePayment = payment;
        advancePayment.insert(3, QStringLiteral("Command1"));
        const QStringList writeOff{"MSFlexGrid1", "DTPicker1", "Combo1", "Combo2", "Text4", "Text3",
                                   "Combo3", "Text5", "Command1", "Command2"};
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s receipts", window) << window << "" << "Picture2" << receipts;
            QTest::addRow("%s advance receipts", window) << window << "" << "Picture3" << advances;
            QTest::addRow("%s advance-funded payment", window) << window << "Command14" << "" << advancePayment;
            QTest::addRow("%s write-off", window) << window << "Command15" << "" << writeOff;
            QTest::addRow("%s correction", window) << window << "Command17" << "" << payment;
        }
        // The employee's 代收代付 stands before 预收支付.
        QTest::newRow("owner payments") << "业主收支管理" << "" << "Picture4"
                                        << QStringList{"Command14", "Command15", "Command17", "Command13",
                                                       "Command12", "Command16"};
        QTest::newRow("employee payments") << "员工收支管理" << "" << "Picture4"
                                           << QStringList{"Command15", "Command14", "Command17", "Command13",
                                                          "Command12", "Command16"};
        // 付款项目; 付款日期 and its calendar button, 付款金额, 用途; 付款方式, 凭证号码,
        // 付款人; 备注 and the kind (Tab stops at the chosen one); 新增 保存 删除 输出至Excel 退出.
        QTest::newRow("unified payments")
            << "业主收支管理" << "" << "Picture5"
            << QStringList{"Combo10",     "Text16_1",    "Command19",   "Text16_4",   "Text16_2",   "Combo9",
                           "Text16_0",    "Combo8",      "Text16_3",    "Option1_0",  "Command18_0", "Command18_1",
                           "Command18_4", "Command18_2", "Command18_3"};
        QTest::newRow("other-party receipts")
            << "其他收支管理" << "" << "Panel1"
            << QStringList{"Text1", "Text2", "Command1", "Text3", "DTPicker2", "Combo2", "Text4", "Text7", "Combo3",
                           "Text5", "Combo1", "Text8", "Command5", "Command2", "Command3", "Command4", "Command6"};
        QTest::newRow("other-party payments")
            << "其他收支管理" << "" << "Panel2"
            << QStringList{"Text6", "Text9", "Command7", "Text10", "DTPicker1", "Combo5", "Text11", "Text13", "Combo6",
                           "Text12", "Combo4", "Text14", "Command11", "Command10", "Command9", "Command8",
                           "Command12"};
        QTest::newRow("item categories") << "项目设置" << "" << ""
                                         << QStringList{"TreeView1", "Text1", "Text2", "Text3", "Text4", "Text5",
                                                        "Command1", "Command2", "Command3", "Command4"};
        for (const char *window : {"开票类型设置", "收款方式设置"})
            QTest::newRow(window) << window << "" << ""
                                  << QStringList{"MSFlexGrid1", "Text1(0)", "Text1(1)", "Text1(2)", "Command1",
                                                 "Command2", "Command3", "Command4", "Command5"};
        // The selection panel top to bottom, the grid, then the bar under it: dates,
        // kinds, buttons.
        const QStringList bar{"MSFlexGrid1", "DTPicker1", "DTPicker2"};
        const QStringList kinds{"Check2", "Check3", "Check4", "Check5", "Check6"};
        const QStringList buttons{"Command1", "Command2", "Command3"};
        QTest::newRow("owner statement") << "业主收支统计表" << "" << ""
                                         << QStringList{"Combo1", "Check1", "Check7", "TreeView1", "TreeView2"} + bar
                                                + kinds + buttons;
        QTest::newRow("employee statement") << "员工收支统计表" << "" << ""
                                            << QStringList{"Check1", "TreeView1", "TreeView2"} + bar + kinds + buttons;
        QTest::newRow("other-party statement") << "其他收支统计表" << "" << ""
                                               << QStringList{"Check1", "List1", "TreeView2"} + bar
                                                      + QStringList{"Check2", "Check3"} + buttons;
        // Each page of the summary: its two boxes, its two trees, then the tab strip
        // comes round after the buttons.
        QTest::newRow("summary by owner") << "汇总统计" << "" << ""
                                          << QStringList{"Check1(0)", "Check1(1)", "TreeView2", "TreeView4"} + bar
                                                 + buttons + QStringList{"qt_tabwidget_tabbar"};
        QTest::newRow("summary by other party") << "汇总统计" << "" << ""
                                                << QStringList{"Check1(5)", "Check1(4)", "TreeView6", "TreeView1"}
                                                       + bar + buttons + QStringList{"qt_tabwidget_tabbar"};
        // The folder button stands at the end of the path box.
        QTest::newRow("export") << "开票类型设置" << "Command4" << ""
                                << QStringList{"Text1(0)", "Command1", "Text1(1)", "Text1(2)", "Check1", "输出", "退出",
                                               "Grid1"};
    }
    void tabFollowsTheReadingOrder()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, part);
        QFETCH(QStringList, stops);
        inWindowOrDialog(window, button, [&](QWidget &w) {
            QWidget *walked = part.isEmpty() ? &w : NamedChild<QWidget>(&w, part);
            QWidget *first = NamedChild<QWidget>(walked, stops.first());
            BringForward(first);
            first->setFocus(Qt::TabFocusReason);
            const QList<QWidget *> chain = TabChainFrom(first, 100);
            QList<QWidget *> inPart;
            for (QWidget *stop : chain)
                if (walked->isAncestorOf(stop))
                    inPart << stop;
            QCOMPARE(Names(inPart), stops);
            // One after the other, with no stop elsewhere between them.
            QCOMPARE(Names(chain.mid(0, stops.size())), stops);
        });
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }

    // Every window opened from its menu item, and every dialog from its button, opens
    // with the focus on its first control in the Tab order.
    void windowsOpenOnTheirFirstControl_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<QString>("button"); // the button that opens the dialog
        QTest::addColumn<QString>("first"); // as the window reads, where Tab comes round to
        QTest::newRow("item categories") << "项目设置" << "" << "TreeView1";
        QTest::newRow("invoice types") << "开票类型设置" << "" << "MSFlexGrid1";
        QTest::newRow("receipt methods") << "收款方式设置" << "" << "MSFlexGrid1";
        QTest::newRow("owner ledger") << "业主收支管理" << "" << "Combo11";
        QTest::newRow("employee ledger") << "员工收支管理" << "" << "Combo11";
        QTest::newRow("other-party ledger") << "其他收支管理" << "" << "qt_tabwidget_tabbar";
        QTest::newRow("owner statement") << "业主收支统计表" << "" << "Combo1";
        QTest::newRow("employee statement") << "员工收支统计表" << "" << "Check1";
        QTest::newRow("other-party statement") << "其他收支统计表" << "" << "Check1";
        QTest::newRow("summary") << "汇总统计" << "" << "qt_tabwidget_tabbar";
        QTest::newRow("about") << "关于软件" << "" << "cmdOK";
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s advance-funded payment", window) << window << "Command14" << "Text6";
            QTest::addRow("%s write-off", window) << window << "Command15" << "MSFlexGrid1";
            QTest::addRow("%s correction", window) << window << "Command17" << "Text6";
        }
        QTest::newRow("export from a list") << "开票类型设置" << "Command4" << "Text1(0)";
        QTest::newRow("export from a report") << "业主收支统计表" << "Command2" << "Text1(0)";
    }
    void windowsOpenOnTheirFirstControl()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, first);
        const auto expectFirst = [&first](QWidget &w) {
            QVERIFY2(FocusStaysOn(NamedChild<QWidget>(&w, first)), qPrintable(ControlName(Focus())));
        };
        if (button.isEmpty()) {
            auto *item = m_main->findChild<QAction *>(window);
            QVERIFY(item);
            item->trigger();
            QWidget *w = m_main->OpenChild(window);
            QVERIFY(w);
            expectFirst(*w);
        } else {
            inWindowOrDialog(window, button, expectFirst);
        }
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }

    // 新增, pressed by keys, puts the focus where a new record begins, and the keys go
    // on from there: Space on "…" opens the item tree, a list opens on F4, and a box
    // takes what is typed.
    void addPutsTheFocusOnTheFirstField_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("field");
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s receipts", window) << window << "Command5" << "Command1";
            QTest::addRow("%s advance receipts", window) << window << "Command8" << "Text10";
        }
        // There the user types the party's name.
        QTest::newRow("other-party receipts") << "其他收支管理" << "Command5" << "Text1";
        QTest::newRow("other-party payments") << "其他收支管理" << "Command11" << "Text6";
        QTest::newRow("unified payments") << "业主收支管理" << "Command18_0" << "Combo10";
    }
    void addPutsTheFocusOnTheFirstField()
    {
        QFETCH(QString, window);
        QFETCH(QString, add);
        QFETCH(QString, field);
        QWidget *w = open(window);
        auto *addButton = NamedChild<QPushButton>(w, add);
        BringForward(addButton);
        QVERIFY(FocusByTab(addButton));
        QTest::keyClick(addButton, Qt::Key_Space);
        QCOMPARE(addButton->text(), QStringLiteral("取消"));
        QVERIFY2(Focus() && Focus()->objectName() == field, qPrintable(ControlName(Focus())));

        if (auto *picker = qobject_cast<QPushButton *>(Focus())) {
            QTest::keyClick(picker, Qt::Key_Space);
            auto *tree = qobject_cast<QTreeWidget *>(Focus());
            QVERIFY2(tree && tree->isVisible(), qPrintable(ControlName(Focus())));
        } else if (auto *list = qobject_cast<QComboBox *>(Focus())) {
            QVERIFY(list->count() > 0);
            QTest::keyClick(list, Qt::Key_F4);
            QVERIFY(list->view()->isVisible());
            list->hidePopup();
        } else {
            auto *box = qobject_cast<QLineEdit *>(Focus());
            QVERIFY2(box, qPrintable(ControlName(Focus())));
            QTest::keyClicks(box, QStringLiteral("12"));
            QCOMPARE(box->text(), QStringLiteral("12"));
        }
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }
};

QTEST_MAIN(TestTabOrder)
#include "tst_tab_order.moc"
