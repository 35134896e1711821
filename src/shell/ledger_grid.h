#pragma once

#include "common/ledger_core.h"

#include <vector>

class QTableWidget;
class QWidget;

// The grid of a ledger tab: the policy's columns, the hidden codes and key at the end.
void InitLedgerGrid(QTableWidget *grid, const LedgerPolicy &policy);
// Writes one record into a row; column 0 holds the row's number.
void WriteLedgerRow(QTableWidget *grid, int row, const LedgerPolicy &policy, const LedgerRow &record);
// Replaces the grid's rows by the records.
void FillLedgerGrid(QTableWidget *grid, const LedgerPolicy &policy, const std::vector<LedgerRow> &records);
// Lays out a ledger page: the grid takes what the entry panel leaves, the panel
// stays directly under it.
void LayOutLedgerPage(QWidget *page, QTableWidget *grid, QWidget *panel);
