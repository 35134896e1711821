#pragma once

#include "common/writeoff_rules.h"
#include "shell/payment_dialog_factory.h"

#include <QDialog>
#include <memory>

class LedgerOpener;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class WriteOffReceiptModel;

// The write-off dialog of a party: its open 代收代付 receipts in a grid with an
// in-cell amount editor, the payment's fields below and 核销 / 取消. The owner and
// employee dialogs derive from it and only say whose receipts these are.
//
// The editor is on show only while it has the focus, and the grid shows what 核销
// writes: an amount counts once Enter, Tab or Shift+Tab confirms it; leaving the
// editor any other way (a click elsewhere, on 核销 or on 取消) drops what was typed.
class WriteOffDialog : public QDialog
{
    Q_OBJECT

public:
    // Grid columns, those of the grid's model.
    enum Column {
        ColLine = 0,
        ColDate,
        ColItem,
        ColSummary,
        ColAmount,
        ColBalance,
        ColSettle,
        ColKey,      // SK_ID, hidden
        ColItemCode, // the last column, hidden
        ColumnCount
    };

    // Loads the dialog afresh; runs on its first showing, after the opener has set
    // the public members.
    void load();
    // A click on the grid's current cell: the editor on the settle column, else hidden.
    void settleCellClicked();
    // A key typed in the amount editor; Enter (13) checks the amount and moves down:
    // to the next row's 本次结算金额, or from the last row to 核销. Tab does the same.
    // A refused amount keeps the editor where it is with its text selected.
    void editorKeyPressed(int keyAscii);
    // Shift+Tab in the amount editor: checks the amount as Enter does and moves up,
    // to the row before's 本次结算金额, or from the first row out of the grid to the
    // control before it, where Shift+Tab from the grid goes.
    void editorLeftBackwards();
    void writeOff(); // 核销
    void cancelWriteOff(); // 取消

    const WriteOffRules &Rules() const { return m_rules; }
    // What the dialog was opened for: the party key written to 名称 (the owner id as
    // text, the 工号) and the office written to 管理处 when the party writes one.
    const PaymentDialogContext &context() const { return m_context; }
    // True once a 核销 has been committed.
    bool WroteOff() const { return m_wroteOff; }

    QTableView *Grid() const { return m_grid; }
    WriteOffReceiptModel *Model() const { return m_model; }
    QLineEdit *Editor() const { return m_editor; }

protected:
    WriteOffDialog(WriteOffParty party, const QString &caption, PaymentDialogContext context, LedgerOpener *opener,
                   QWidget *parent);
    ~WriteOffDialog() override;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void InitGrid();
    void FillGrid();
    void ShowBalances();
    void PlaceEditor(int row);
    void MoveEditorTo(int row);
    // Hides the editor and drops its text; a confirmed amount stays in the grid.
    void HideEditor();
    void LeaveEditorFor(QWidget *next, Qt::FocusReason reason);
    // Checks the editor's text for the row and keeps it, or says why not.
    bool ConfirmEditor(int row);
    void SelectWholeRow(int row);
    int CurrentRow() const;
    int CurrentColumn() const;
    // Makes a cell current without touching the selection or handling it as a click.
    void SetCurrentCell(int row, int column);
    WriteOffDetails Details() const;

    WriteOffParty m_party;
    PaymentDialogContext m_context;
    LedgerOpener *m_opener = nullptr;
    WriteOffRules m_rules;
    bool m_loaded = false;
    bool m_wroteOff = false;

    WriteOffReceiptModel *m_model = nullptr;
    QTableView *m_grid = nullptr;      // MSFlexGrid1
    QLineEdit *m_editor = nullptr;     // Text1
    int m_editorRow = -1;              // the row the editor was placed on
    QDateEdit *m_date = nullptr;       // DTPicker1
    QComboBox *m_payer = nullptr;      // Combo1
    QComboBox *m_invoiceType = nullptr;// Combo2
    QComboBox *m_method = nullptr;     // Combo3
    QLineEdit *m_invoiceNo = nullptr;  // Text4
    QLineEdit *m_voucherNo = nullptr;  // Text5
    QPlainTextEdit *m_remark = nullptr;// Text3
    QPushButton *m_writeOff = nullptr; // Command1
    QPushButton *m_cancel = nullptr;   // Command2
};
