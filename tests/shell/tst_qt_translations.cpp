/*
 * Checks that the program's Chinese setup reaches Qt's own widgets. initTestCase installs the
 * Chinese translations once for the whole run and stops with a hint when they cannot be loaded.
 * Each data row then builds a message box with one standard button and compares that button's
 * text, and a calendar widget is checked after UseChineseLocale.
 */
#include "shell/qt_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QMessageBox>
#include <QtTest>

// Standard buttons speak Chinese, like the rest of the program.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(InstallQtChineseTranslations(qApp),
                 "Qt's Chinese translations are missing: install the Debian package qt6-translations-l10n");
    }

    void standardButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("OK") << int(QMessageBox::Ok) << "确定";
        QTest::newRow("Yes") << int(QMessageBox::Yes) << "是";
        QTest::newRow("No") << int(QMessageBox::No) << "否";
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "取消";
    }
    void standardButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::StandardButton(button));
        QString shown = box.button(QMessageBox::StandardButton(button))->text();
        // The keyboard shortcut ("是(&Y)") is no part of the word.
        shown.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        QCOMPARE(shown, text);
    }

    // Calendars follow the program's language, not the system's.
    void calendarSpeaksChinese()
    {
        // Setting the C locale first means a Chinese result can only come from UseChineseLocale.
        QLocale::setDefault(QLocale::c());
        UseChineseLocale();
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().monthName(12), QStringLiteral("十二月"));
        QCOMPARE(calendar.locale().toString(QDate(2026, 12, 14), QLocale::ShortFormat), QStringLiteral("2026/12/14"));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
