#pragma once

#include "common/period_month.h"

#include <QString>

// A generated site for the ledger benchmark: one office with its buildings, rooms
// and owners, and the receipts, advance receipts and payments of a run of months.
// The same seed and shape give the same rows, key for key.

struct SiteShape
{
    int buildings = 50;
    int roomsPerBuilding = 100;
    int formerOwners = 1000;     // moved-out owners beside one current owner per room
    int months = 36;             // from January of firstYear
    int firstYear = 2023;
    int busyMonthIndex = 29;     // the busy owner's month, counted from the first
    int busyReceipts = 100000;   // the busy owner's receipts in that month
    int busyAdvances = 500;
    int busyPayments = 1500;
    int writeOffReceipts = 36000; // collected receipts of the write-off owner, over every month
    int writeOffSettled = 1200;   // of those, settled in full by linked payments
    int normalPerMonth = 25;      // the normal owner's rows per table and month
    int unifiedPerMonth = 20;     // the office's unified payments per month
    int otherReceipts = 10000;    // other parties' receipts in the busy month, in the office
    int otherElsewhere = 200;     // their receipts in the busy month in the second office
    int otherPayments = 375;      // their payments in the busy month, both offices
    int otherEvery = 100;         // of the remaining movements, one in this many is an other party's
    int movements = 1000000;      // every receipt, advance receipt and payment, all told

    static SiteShape full() { return {}; }
    // A tenth of the full site: 100,000 movements, every busy figure a tenth.
    static SiteShape tenth();
    // A handful of rows per case, for tests.
    static SiteShape tiny();

    int rooms() const { return buildings * roomsPerBuilding; }
    int owners() const { return rooms() + formerOwners; }
    // A short text that tells shapes apart in cache file names.
    QString signature() const;
};

// The parties and places the benchmark's steps use.
struct SiteParties
{
    QString office;       // 管理处 code of the office of every owner
    QString secondOffice; // a second office, with other parties' rows only
    qint64 building = 0;  // L_ID of the building of the three owners below
    qint64 busyOwner = 0; // ZH_ID of the owner with the busy month
    qint64 busyRoom = 0;
    qint64 writeOffOwner = 0; // the owner with many open 代收代付 receipts
    qint64 writeOffRoom = 0;
    qint64 normalOwner = 0;   // an owner with a normal month
    qint64 normalRoom = 0;
    PeriodMonth busyMonth;
    PeriodMonth normalMonth;
    PeriodMonth otherMonth;   // the normal owner's month before normalMonth
};
SiteParties PartiesOf(const SiteShape &shape);

// Writes the site into the open connection's database, which holds the schema and
// nothing else, in one transaction with prepared inserts. Throws DbError.
void GenerateSite(const SiteShape &shape, quint32 seed);

// The site as an SQLite file in the cache folder, built on first use: its name
// holds the seed, the shape and a digest of the schema, so a changed schema gets a
// new file. Returns the path; throws DbError when it cannot be built.
QString CachedSite(const SiteShape &shape, quint32 seed, const QString &schemaPath, const QString &cacheDir);
