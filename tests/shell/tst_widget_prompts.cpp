#include "shell/desktop_opener.h"
#include "shell/file_dialogs.h"
#include "shell/qt_translations.h"
#include "shell/widget_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <optional>

namespace {

// A text with its keyboard shortcut ("保存(&S)") taken out.
QString WithoutShortcut(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
}

QString ReadTrimmed(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

void WriteScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

} // namespace

class TestWidgetPrompts : public QObject
{
    Q_OBJECT

    QByteArray m_path;

private slots:
    void initTestCase()
    {
        QVERIFY2(InstallQtChineseTranslations(qApp),
                 "Qt's Chinese translations are missing: install the Debian package qt6-translations-l10n");
        UseChineseLocale();
        m_path = qgetenv("PATH");
    }
    void cleanup()
    {
        qputenv("PATH", m_path);
    }

    // The export's folder dialog reads Chinese whatever the desktop's language:
    // its labels, buttons and tips, the list's header, the kind of a folder, and
    // dates in the program's format in columns that show them whole.
    void fileDialogSpeaksChinese()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("月报")));
        QFile workbook(dir.filePath(QStringLiteral("账目.xlsx")));
        QVERIFY(workbook.open(QIODevice::WriteOnly));
        workbook.write(QByteArray(3000, 'x'));
        QVERIFY(workbook.flush());
        QVERIFY(workbook.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(9, 7)), QFileDevice::FileModificationTime));
        workbook.close();

        const auto dialog = MakeFileDialog(nullptr, FileDialogMode::Save, QString(), dir.path(),
                                           QStringLiteral("Excel表(.xlsx) (*.xlsx)"));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        dialog->show();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("另存为"));
        QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());

        QStringList texts;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts << WithoutShortcut(label->text());
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            texts << WithoutShortcut(button->text()) << button->toolTip();
        QVERIFY(texts.contains(QStringLiteral("查找范围：")));
        QVERIFY(texts.contains(QStringLiteral("文件名称：")));
        QVERIFY(texts.contains(QStringLiteral("文件类型：")));
        QVERIFY(texts.contains(QStringLiteral("保存")));
        QVERIFY(texts.contains(QStringLiteral("取消")));
        QVERIFY(texts.contains(QStringLiteral("新建文件夹")));
        for (const QString &text : texts)
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));

        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        const QAbstractItemModel *list = view->model();
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers << list->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"名称", "大小", "类型", "修改日期"}));

        // The file model fills its rows and their details in the background.
        QTRY_COMPARE(list->rowCount(view->rootIndex()), 2);
        auto rowOf = [&](const QString &name) {
            for (int r = 0; r < list->rowCount(view->rootIndex()); ++r)
                if (list->index(r, 0, view->rootIndex()).data().toString() == name)
                    return r;
            return -1;
        };
        const int folder = rowOf(QStringLiteral("月报"));
        const int file = rowOf(QStringLiteral("账目.xlsx"));
        QVERIFY(folder >= 0 && file >= 0);
        auto cell = [&](int row, int column) { return list->index(row, column, view->rootIndex()).data().toString(); };
        QTRY_COMPARE(cell(folder, 2), QStringLiteral("文件夹"));
        QTRY_COMPARE(cell(file, 3), QStringLiteral("2026-03-05 09:07"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$")).match(cell(folder, 3)).hasMatch());
        QVERIFY(!cell(file, 1).isEmpty());

        const QFontMetrics fm(view->font());
        for (int row : {folder, file}) {
            for (int c = 1; c < 4; ++c) {
                const QString text = cell(row, c);
                QVERIFY2(fm.horizontalAdvance(text) < view->columnWidth(c), qPrintable(text));
            }
        }
        const QRect shown = view->viewport()->rect();
        QVERIFY2(view->header()->sectionViewportPosition(3) + view->columnWidth(3) <= shown.right() + 1,
                 "the date column lies beyond the dialog's edge");
    }

    void boxShowsItsWholeTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("one character") << "系统提示" << "x" << "系统提示";
        QTest::newRow("no title") << "" << "好" << kProgramTitle;
        QTest::newRow("long title") << "业主付款修改：请核对金额与日期" << "x" << "业主付款修改：请核对金额与日期";
        QTest::newRow("long text") << "系统提示" << QString(25, u'字') << "系统提示";
    }
    // Under a window manager the title bar is as wide as the box, less the window's
    // icon and its buttons: a box with a short message is wide enough for its whole
    // title in the bold title-bar font beside an icon and three buttons, each at least
    // a line wide, and the bar's margins. A long message still decides the width.
    void boxShowsItsWholeTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, shownTitle);
        WidgetPrompts widgets;
        QPointer<QMessageBox> box;
        int width = 0;
        QTimer::singleShot(0, this, [&] {
            box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            QCOMPARE(box->windowTitle(), shownTitle);
            box->accept();
        });
        widgets.message(text, title, MsgIcon::Information, MsgButtons::Ok);
        QVERIFY2(width > 0, "no box was shown");
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const QFontMetrics bar(font);
        const int needed = bar.horizontalAdvance(shownTitle) + 5 * bar.height();
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
        QVERIFY(width > QFontMetrics(QApplication::font()).horizontalAdvance(text));
    }

    void openWithDesktop_data()
    {
        QTest::addColumn<QString>("launcher"); // the one launcher on the PATH; none when empty
        QTest::addColumn<QByteArray>("ending"); // what it does after it received the file
        QTest::addColumn<QByteArray>("mimeDefault"); // what xdg-mime answers; no xdg-mime when null
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("opened");
        const QByteArray noProgram = "echo 'no application is registered' >&2; exit 2\n";
        QTest::newRow("no launcher on the machine") << QString() << QByteArray() << QByteArray() << false << false;
        QTest::newRow("xdg-open") << "xdg-open" << QByteArray() << QByteArray() << true << true;
        QTest::newRow("xdg-open with a program for workbooks")
            << "xdg-open" << QByteArray() << QByteArray("calc.desktop") << true << true;
        QTest::newRow("xdg-open, no program for workbooks")
            << "xdg-open" << QByteArray() << QByteArray("") << false << false;
        QTest::newRow("xdg-open failing at once") << "xdg-open" << noProgram << QByteArray() << true << false;
        QTest::newRow("gio alone, no program for workbooks") << "gio" << noProgram << QByteArray() << true << false;
        QTest::newRow("gio alone, opened") << "gio" << QByteArray("exit 0\n") << QByteArray() << true << true;
        // A launcher that runs the program itself is still running after the moment.
        QTest::newRow("launcher still running")
            << "xdg-open" << QByteArray("exec /bin/sleep 3\n") << QByteArray() << true << true;
    }
    // Without a launcher nothing is started and nothing is printed (a warning is
    // fatal under QT_FATAL_WARNINGS): the caller tells the user instead, as it does
    // when the launcher fails at once.
    void openWithDesktop()
    {
        QFETCH(QString, launcher);
        QFETCH(QByteArray, ending);
        QFETCH(QByteArray, mimeDefault);
        QFETCH(bool, started);
        QFETCH(bool, opened);
        QTemporaryDir bin;
        const QString received = bin.filePath(QStringLiteral("received"));
        // gio takes the verb "open" before the file.
        const QByteArray file = launcher == QLatin1String("gio") ? "$2" : "$1";
        if (!launcher.isEmpty())
            WriteScript(bin.filePath(launcher), "echo \"" + file + "\" > '" + received.toUtf8() + "'\n" + ending);
        if (!mimeDefault.isNull())
            WriteScript(bin.filePath(QStringLiteral("xdg-mime")), "echo '" + mimeDefault + "'\n");
        qputenv("PATH", bin.path().toUtf8());
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

        QCOMPARE(FindDesktopLauncher().has_value(), !launcher.isEmpty());
        const QString workbook = bin.filePath(QStringLiteral("账目.xlsx"));
        WidgetPrompts widgets;
        QObject asker;
        std::optional<bool> answer;
        widgets.openWithDesktop(workbook, &asker, [&](bool o) { answer = o; });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, opened);
        if (started) {
            QTRY_COMPARE(ReadTrimmed(received), workbook);
        } else {
            QTest::qWait(100);
            QVERIFY(!QFile::exists(received));
        }
    }

    // While the launcher decides, the event loop runs: the window that asked
    // paints and takes input, and a launcher that fails meanwhile is heard. The
    // launcher here waits until the test's own event has run, then fails.
    void openerWaitsThroughTheEventLoop()
    {
        QTemporaryDir bin;
        const QString go = bin.filePath(QStringLiteral("go"));
        WriteScript(bin.filePath(QStringLiteral("gio")),
                    "i=0; while [ ! -e '" + go.toUtf8() + "' ] && [ $i -lt 100 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
                    "[ -e '" + go.toUtf8() + "' ] && exit 2; exit 0\n");
        qputenv("PATH", bin.path().toUtf8());

        DesktopOpener opener;
        opener.setMoment(std::chrono::minutes(1));
        std::optional<bool> answer;
        connect(&opener, &DesktopOpener::finished, this, [&](bool opened) { answer = opened; });
        bool eventRan = false;
        QTimer::singleShot(0, this, [&] {
            eventRan = !answer.has_value();
            QFile(go).open(QIODevice::WriteOnly);
        });
        opener.open(bin.filePath(QStringLiteral("账目.xlsx")));
        QVERIFY(!answer.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 60000);
        QVERIFY(eventRan);
        QCOMPARE(*answer, false);
    }
};

QTEST_MAIN(TestWidgetPrompts)
#include "tst_widget_prompts.moc"
