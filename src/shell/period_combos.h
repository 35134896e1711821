#pragma once

class QComboBox;
class QLineEdit;

// Fills the year (2000-2030) and month (01-12) lists with today's month chosen,
// the nearest listed year outside that range, and writes the period "yyyyMM" into
// the hidden box the ledgers filter by.
void FillPeriodCombos(QComboBox *year, QComboBox *month, QLineEdit *period);
