/*
 * Fills the year and month lists, selects today's month with the year kept inside the listed
 * range, and writes the two texts joined as the period.
 */
#include "shell/period_combos.h"

#include "common/prompts.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <algorithm>

void FillPeriodCombos(QComboBox *year, QComboBox *month, QLineEdit *period)
{
    constexpr int kFirstYear = 2000, kLastYear = 2030;
    year->clear();
    month->clear();
    for (int y = kFirstYear; y <= kLastYear; ++y)
        year->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        month->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    const QDate today = appClock().today();
    // The year index is the year minus 2000, because the list starts at 2000. For example, 2035
    // clamps to 2030, giving index 30, and March gives month index 2, "03", so the period becomes
    // "203003".
    year->setCurrentIndex(std::clamp(today.year(), kFirstYear, kLastYear) - kFirstYear);
    month->setCurrentIndex(today.month() - 1);
    period->setText(year->currentText() + month->currentText());
}
