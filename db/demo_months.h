#pragma once

#include <QDate>

// The demo's receipts, advance receipts, payments and write-off links are
// written for fixed months. A demo database is moved, by whole months, so that
// its latest record falls in the month it is built in: a new user then finds
// records in the month the ledgers open on and in the months before it.
// The operator stamps of the code lists and item categories move alike.
// Returns the number of months the dates moved (0 when there is no record).
int MoveDemoRecordsToMonth(const QDate &month);
