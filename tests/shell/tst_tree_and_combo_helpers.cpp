/*
 * Tests two groups of widget helpers against expected results. In the first group,
 * SetSubtreeChecked sets the check state of every descendant of a tree node, leaves the node
 * itself alone, and raises no itemChanged signal while doing so. LoadItemTree builds a checkable
 * category tree from database rows and reports all orphaned rows in a single prompt. The combo
 * helpers fill a code-list combo, select an entry by its stored code, and read the chosen entry
 * back, including from text the user typed.
 */
#include "common/item_categories.h"
#include "shell/code_list_combo.h"
#include "shell/item_tree.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Gives each node an explicit Unchecked state, so it shows a checkbox and Marks reports it as
// "=0".
QTreeWidgetItem *Node(QTreeWidgetItem *parent, const QString &text)
{
    auto *n = new QTreeWidgetItem(parent, {text});
    n->setCheckState(0, Qt::Unchecked);
    return n;
}

// "text=mark" in pre-order, for the whole tree.
QStringList Marks(QTreeWidget &tree)
{
    QStringList out;
    // The iterator walks the tree in pre-order, so the output order matches the trees written out
    // in the test data.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        out << (*it)->text(0) + (((*it)->checkState(0) == Qt::Checked) ? "=1" : "=0");
    return out;
}

} // namespace

class TestTreeAndComboHelpers : public QObject
{
    Q_OBJECT

private slots:
    // In each expected list the start node keeps its own mark. In the first row, A stays "=0"
    // while all five nodes below it become "=1", and B's subtree is untouched.
    void checkCascade_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<QStringList>("marks");
        // Tree (pre-order): A{x{y}, y{x}, x}, B{x}, with texts repeated on purpose.
        QTest::newRow("tick a subtree whose texts repeat")
            << "A" << true << QStringList{"A=0", "x=1", "y=1", "y=1", "x=1", "x=1", "B=0", "x=0"};
        QTest::newRow("tick a leaf changes nothing") << "B/x" << true
                                                     << QStringList{"A=0", "x=0", "y=0", "y=0", "x=0", "x=0",
                                                                    "B=0", "x=0"};
        QTest::newRow("tick the middle node, its siblings untouched")
            << "A/y" << true << QStringList{"A=0", "x=0", "y=0", "y=0", "x=1", "x=0", "B=0", "x=0"};
    }
    void checkCascade()
    {
        QFETCH(QString, start);
        QFETCH(bool, mark);
        QFETCH(QStringList, marks);
        QTreeWidget tree;
        auto *a = Node(tree.invisibleRootItem(), "A");
        auto *ax = Node(a, "x");
        Node(ax, "y");
        auto *ay = Node(a, "y");
        Node(ay, "x");
        Node(a, "x");
        auto *b = Node(tree.invisibleRootItem(), "B");
        auto *bx = Node(b, "x");
        // Any start other than "A" or "A/y" selects B/x, which is a leaf, so the cascade has
        // nothing to change.
        QTreeWidgetItem *node = start == "A" ? a : start == "A/y" ? ay : bx;

        // If the cascade emitted a signal for each descendant, this spy would count them and the
        // count check would fail.
        QSignalSpy changed(&tree, &QTreeWidget::itemChanged);
        SetSubtreeChecked(node, mark);
        QCOMPARE(Marks(tree), marks);
        QCOMPARE(changed.count(), 0); // no itemChanged per descendant
    }

    void clearingClearsHandTicked()
    {
        QTreeWidget tree;
        auto *a = Node(tree.invisibleRootItem(), "A");
        auto *a1 = Node(a, "a1");
        auto *a11 = Node(a1, "a11");
        auto *a2 = Node(a, "a2");
        // A, a11 and a2 are ticked by hand. Clearing from A unticks everything below it, including
        // a1, which was never ticked, while A keeps its own tick.
        a->setCheckState(0, Qt::Checked);
        a11->setCheckState(0, Qt::Checked);
        a2->setCheckState(0, Qt::Checked);
        SetSubtreeChecked(a, false);
        QCOMPARE(Marks(tree), (QStringList{"A=1", "a1=0", "a11=0", "a2=0"}));
    }

    void cascadeFromItemChangedRunsOnce()
    {
        QTreeWidget tree;
        auto *a = Node(tree.invisibleRootItem(), "A");
        // Builds five children, each with one grandchild, so the tree holds 1 + 5 + 5 = 11 nodes.
        for (int i = 0; i < 5; ++i)
            Node(Node(a, "c"), "g");
        int calls = 0;
        // The handler calls the cascade again from inside itemChanged. Ticking A fires it once,
        // and because the cascade stays silent, calls stays at 1 while all 11 nodes end up
        // checked.
        QObject::connect(&tree, &QTreeWidget::itemChanged, &tree, [&](QTreeWidgetItem *item, int) {
            ++calls;
            SetSubtreeChecked(item, item->checkState(0) == Qt::Checked);
        });
        a->setCheckState(0, Qt::Checked);
        QCOMPARE(calls, 1);
        QCOMPARE(Marks(tree).filter("=1").size(), 11);
    }

    void fillItemTree()
    {
        // Row '11' hangs under '1', and '1' hangs under XMLX001. Row 'X' names the parent 'NONE',
        // which has no row, and 'Y' hangs under X, so both X and Y are orphans.
        TestDatabase db(TestDatabase::SchemaOnly,
                        "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES "
                        "('1', '甲', 'XMLX001', 1, '收入'), ('11', '乙', '1', 2, '收入'),"
                        "('X', '孤', 'NONE', 2, '收入'), ('Y', '孤二', 'X', 3, '收入');");
        // Records the prompts that would otherwise be shown, so the test can inspect them.
        RecordingPrompts prompts;
        QTreeWidget tree;
        ItemTreeOptions options;
        options.rootNode = true;
        LoadItemTree(&tree, options, ItemTreeChecks::Checkable);
        QCOMPARE(tree.topLevelItemCount(), 1);
        QTreeWidgetItem *root = tree.topLevelItem(0);
        QCOMPARE(NodeKey(root), QString("Root"));
        QCOMPARE(root->text(0), QString("固定收支项目"));
        QCOMPARE(root->childCount(), 3);
        QTreeWidgetItem *child = FindNodeByKey(&tree, "$11");
        QVERIFY(child);
        QCOMPARE(child->parent(), FindNodeByKey(&tree, "$1"));
        QCOMPARE(child->parent()->parent(), FindNodeByKey(&tree, "*XMLX001"));
        QCOMPARE(NodeCode(child), QString("11"));
        QCOMPARE(NodeCode(FindNodeByKey(&tree, "*XMLX002")), QString("XMLX002"));
        QCOMPARE(child->checkState(0), Qt::Unchecked);
        // Node keys are "Root" for the root, "*" plus the code for top nodes, and "$" plus the
        // code for categories. The orphan X gets no node in the tree.
        QVERIFY(!FindNodeByKey(&tree, "$X"));
        // The orphans are reported in one box, naming each.
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.lastText().contains("X 孤"));
        QVERIFY(prompts.lastText().contains("Y 孤二"));
        QCOMPARE(prompts.messages.first().title, QString("系统提示"));
        // Top nodes bear the closed book, categories the open one.
        QCOMPARE(root->icon(0).cacheKey(), ClosedBookIcon().cacheKey());
        QCOMPARE(child->icon(0).cacheKey(), OpenBookIcon().cacheKey());
    }

    void comboSelection_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        // A null string variant selects the "无" entry. The code "77" matches no entry, so
        // SelectStoredCode returns false and the combo shows empty text.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << "无";
        // An entry is shown as its code, a space, then its name, and a name containing a space is
        // kept whole.
        QTest::newRow("code") << QVariant("02") << "02 银行 转账";
        QTest::newRow("missing") << QVariant("77") << "";
    }
    void comboSelection()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QComboBox combo;
        FillCodeListCombo(&combo, {CodeListEntry::none(), {"01", "现金"}, {"02", "银行 转账"}});
        QCOMPARE(combo.currentText(), QString("无"));
        QCOMPARE(SelectStoredCode(&combo, stored), !shown.isEmpty());
        QCOMPARE(combo.currentText(), shown);
        if (!shown.isEmpty())
            QCOMPARE(ChosenEntry(&combo).storedCode().toString(), stored.toString());
        if (shown == "无")
            QVERIFY(ChosenEntry(&combo).storedCode().isNull());
    }

    void typedComboText()
    {
        QComboBox combo;
        combo.setEditable(true);
        FillCodeListCombo(&combo, {CodeListEntry::none(), {"1004", "王五"}});
        combo.setEditText("1009 赵六");
        // Typed text that matches no entry is split at the first space into a code and a name.
        // Text with no leading code gives a null stored code.
        QCOMPARE(ChosenEntry(&combo), (CodeListEntry{"1009", "赵六"}));
        combo.setEditText("赵六");
        QVERIFY(ChosenEntry(&combo).storedCode().isNull());
    }
};

QTEST_MAIN(TestTreeAndComboHelpers)
#include "tst_tree_and_combo_helpers.moc"
