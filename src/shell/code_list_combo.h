#pragma once

#include "common/code_list.h"

#include <QVariant>
#include <QVector>

class QComboBox;

// Fills a combo box with code-list entries: each item shows the entry's text and
// keeps its code in Qt::UserRole (an empty code for "无"). Selects the first entry.
void FillCodeListCombo(QComboBox *combo, const QVector<CodeListEntry> &entries);

// Selects the entry for a stored code ("无" for NULL or empty); false, with no
// entry selected, when the list has no entry with that code.
bool SelectStoredCode(QComboBox *combo, const QVariant &storedCode);

// The entry chosen or typed: a listed entry gives its own code; a typed text is
// split at its first blank, and a text without a blank counts as "无".
CodeListEntry ChosenEntry(const QComboBox *combo);
