#pragma once

class QComboBox;
class QDateEdit;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The rows that the advance-funded payment and the correction dialogs share:
// name and balance, item and amount, date and payer, invoice type and number,
// method and voucher number, summary, remark, then 确定 and 取消.
struct PaymentForm
{
    explicit PaymentForm(QDialog *dialog);
    // Puts a picker button beside the item box, where Tab reaches it after the box.
    void placeItemButton(QPushButton *button);

    QLineEdit *name = nullptr;        // Text6, locked
    QLineEdit *balance = nullptr;     // Text1, never read back
    QLineEdit *item = nullptr;        // Text2, locked; its tag holds the item code
    QLineEdit *amount = nullptr;      // Text3
    QDateEdit *date = nullptr;        // DTPicker1
    QComboBox *payer = nullptr;       // Combo1
    QComboBox *invoiceType = nullptr; // Combo2
    QLineEdit *invoiceNo = nullptr;   // Text4
    QComboBox *method = nullptr;      // Combo3
    QLineEdit *voucher = nullptr;     // Text5
    QPlainTextEdit *summary = nullptr; // Text7
    QPlainTextEdit *remark = nullptr;  // Text8
    QPushButton *ok = nullptr;        // Command2
    QPushButton *cancel = nullptr;    // Command6
    QPushButton *itemButton = nullptr; // beside the item, where the dialog picks one

private:
    QHBoxLayout *m_itemRow = nullptr; // room for a picker button beside the item
    // Tab goes row by row, left to right, as the form reads.
    void orderTabs() const;
};
