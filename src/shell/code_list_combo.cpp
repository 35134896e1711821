/*
 * Keeps code-list entries in combo boxes, with each item's code in its data and its text on show.
 * FillCodeListCombo writes the items, SelectStoredCode finds one by stored code, and ChosenEntry
 * reads the choice back, falling back to parsing when the text was typed.
 */
#include "shell/code_list_combo.h"

#include <QComboBox>

void FillCodeListCombo(QComboBox *combo, const QVector<CodeListEntry> &entries)
{
    combo->clear();
    for (const CodeListEntry &e : entries)
        combo->addItem(e.text(), e.code);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

bool SelectStoredCode(QComboBox *combo, const QVariant &storedCode)
{
    // A null or empty code searches for the no-choice entry, which is the item with an empty code
    // whose text equals kNoChoiceEntry.
    const QString code = storedCode.isNull() ? QString() : storedCode.toString();
    int index = -1;
    // The first match wins; with no match, index stays -1 and the combo is left with no selection.
    for (int i = 0; i < combo->count() && index < 0; ++i) {
        const QString kept = combo->itemData(i).toString();
        if (code.isEmpty() ? (kept.isEmpty() && combo->itemText(i) == kNoChoiceEntry) : kept == code)
            index = i;
    }
    combo->setCurrentIndex(index);
    return index >= 0;
}

CodeListEntry ChosenEntry(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    // The shown text must still match the item at the index; text edited in the box falls through
    // to parsing.
    if (index >= 0 && combo->itemText(index) == text) {
        const QString code = combo->itemData(index).toString();
        if (code.isEmpty())
            return {QString(), text};
        // Strips the code and one separator: text "01 Cash" with code "01" gives "Cash".
        return {code, text.mid(code.size() + 1)};
    }
    return CodeListEntry::parse(text);
}
