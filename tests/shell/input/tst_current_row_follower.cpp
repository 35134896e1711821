#include "shell/input/current_row_follower.h"
#include "support/view_input.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

// Which rows a grid hands to its window, gesture by gesture, and what stays
// highlighted: a grid of five rows, row 1 chosen at the start.
class TestCurrentRowFollower : public QObject
{
    Q_OBJECT

private:
    QPoint Middle(int row) const { return m_grid->visualRect(m_model->index(row, 0)).center(); }

    QWidget *m_window = nullptr;
    QLineEdit *m_before = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<int> m_chosen;

private slots:
    void init()
    {
        m_window = new QWidget;
        m_before = new QLineEdit(m_window);
        m_grid = new QTableView(m_window);
        auto *layout = new QVBoxLayout(m_window);
        layout->addWidget(m_before);
        layout->addWidget(m_grid);
        m_model = new QStandardItemModel(5, 2, m_grid);
        for (int r = 0; r < 5; ++r)
            m_model->setItem(r, 0, new QStandardItem(QString::number(r)));
        m_grid->setModel(m_model);
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_chosen.clear();
        new CurrentRowFollower(m_grid, [this](const QModelIndex &i) { m_chosen << i.row(); });
        m_window->resize(300, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_before->setFocus();
    }
    void cleanup() { delete m_window; }

    void gestures_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<int>("highlighted"); // -1: none
        QTest::newRow("click") << "click 3" << QList<int>{3} << 3;
        QTest::newRow("click on the chosen row") << "click 1" << QList<int>{1} << 1;
        QTest::newRow("double click") << "double 3" << QList<int>{3} << 3;
        QTest::newRow("right click") << "right 3" << QList<int>{} << 1;
        QTest::newRow("drag ending on a row") << "drag 0 2 3" << QList<int>{3} << 3;
        QTest::newRow("drag back to where it began") << "drag 3 4 3" << QList<int>{3} << 3;
        QTest::newRow("drag off the rows") << "drag 3 4 below" << QList<int>{} << 1;
        QTest::newRow("click below the rows") << "click below" << QList<int>{} << 1;
        QTest::newRow("key down") << "key down" << QList<int>{2} << 2;
        QTest::newRow("key on the last row") << "key end end" << QList<int>{4} << 4;
        QTest::newRow("own move") << "own 4" << QList<int>{} << 4;
        QTest::newRow("Tab into a grid without a current row") << "clear tab" << QList<int>{} << -1;
        QTest::newRow("mouse into a grid without a current row") << "clear below" << QList<int>{} << -1;
        QTest::newRow("key after Tab takes the first row") << "clear tab down" << QList<int>{0} << 0;
    }
    void gestures()
    {
        QFETCH(QString, gesture);
        QFETCH(QList<int>, chosen);
        QFETCH(int, highlighted);
        ClickIndex(m_grid, m_model->index(1, 0));
        m_before->setFocus();
        m_chosen.clear();
        const QStringList words = gesture.split(u' ');
        const QPoint below(10, m_grid->viewport()->height() - 2);
        const auto at = [&](const QString &word) { return word == QStringLiteral("below") ? below : Middle(word.toInt()); };
        if (words[0] == QStringLiteral("click")) {
            QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at(words[1]));
        } else if (words[0] == QStringLiteral("double")) {
            QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at(words[1]));
            QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, at(words[1]));
        } else if (words[0] == QStringLiteral("right")) {
            QTest::mouseClick(m_grid->viewport(), Qt::RightButton, {}, at(words[1]));
        } else if (words[0] == QStringLiteral("drag")) {
            QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, at(words[1]));
            for (qsizetype i = 2; i < words.size(); ++i)
                QTest::mouseMove(m_grid->viewport(), at(words[i]));
            QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, at(words.last()));
        } else if (words[0] == QStringLiteral("key")) {
            m_grid->setFocus();
            for (qsizetype i = 1; i < words.size(); ++i)
                QTest::keyClick(m_grid, words[i] == QStringLiteral("down") ? Qt::Key_Down : Qt::Key_End,
                                words[i] == QStringLiteral("end") ? Qt::ControlModifier : Qt::NoModifier);
        } else if (words[0] == QStringLiteral("own")) {
            m_grid->setCurrentIndex(m_model->index(words[1].toInt(), 0));
        } else if (words[0] == QStringLiteral("clear")) {
            m_grid->selectionModel()->clear();
            if (words[1] == QStringLiteral("tab"))
                QTest::keyClick(m_before, Qt::Key_Tab);
            else
                QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, below);
            QVERIFY(m_grid->hasFocus());
            if (words.size() > 2)
                QTest::keyClick(m_grid, Qt::Key_Down);
        }
        QCOMPARE(m_chosen, chosen);
        const QModelIndex current = m_grid->currentIndex();
        QCOMPARE(current.isValid() ? current.row() : -1, highlighted);
        const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
        if (highlighted >= 0 && words[0] != QStringLiteral("key")) {
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().row(), highlighted);
        }
    }
};

QTEST_MAIN(TestCurrentRowFollower)
#include "tst_current_row_follower.moc"
