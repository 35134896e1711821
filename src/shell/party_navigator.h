#pragma once

#include "shell/ledger_host.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QTreeWidget;
class QWidget;

// How a party ledger window finds its party: the list above the tree, the tree and
// the check box under it are the window's; the navigator fills them and says what
// was chosen. The owner navigator lists offices and their buildings, the employee
// navigator departments and their employees.
class PartyNavigator : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        QComboBox *list = nullptr;      // Combo1
        QTreeWidget *tree = nullptr;    // TreeView1
        QCheckBox *showFormer = nullptr; // Check1: former owners or employees too
        QWidget *window = nullptr;      // the ledger window they sit in
    };

    using QObject::QObject;

    // Takes the window's controls and connects to them; called once, before load.
    virtual void attach(const Controls &controls) = 0;
    // Fills the navigator when the window loads; shows its own errors.
    virtual void load() = 0;
    // The chosen office's code, written into the rows of kinds that store it.
    virtual QString office() const { return QString(); }
    // Whether choosing a party takes the year and month lists as the window's
    // month. The employee window takes them at the department click instead.
    virtual bool partyTakesPeriod() const { return true; }

signals:
    // A new scope (office, department) was accepted: the window opens its tabs and
    // forgets the party it showed.
    void scopeChosen();
    // A node was clicked: a party, or nothing (party.isChosen() false) for a node
    // that is no party. The window then shows that party's rows of the month.
    void partyChosen(const ChosenParty &party);
};
