#pragma once

#include <QVector>
#include <QWidget>

class DbError;
struct OfficeEntry;
class OtherLedgerPage;
class QTabWidget;

// The other-party income and expense window: receipts from and payments to
// freely named parties, per office and month, on two tabs of the same design.
// The tabs share the staff of the department of the last office picked on either;
// at opening each tab holds the staff of the office its first row shows.
class OtherLedgerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit OtherLedgerWindow(QWidget *parent = nullptr);

    OtherLedgerPage *ReceiptPage() const { return m_receipts; }
    OtherLedgerPage *PaymentPage() const { return m_payments; }
    // The department whose staff fill the person lists.
    QString StaffDepartment() const { return m_deptCode; }

    // An office picked on one of the tabs.
    void officeChosen(OtherLedgerPage *page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void loadOfficeLists(const QVector<OfficeEntry> &offices);
    void loadItemTrees();
    void loadCodeLists();
    void loadStaffLists();
    void loadStaffOfShownOffices();
    void closeWindow();
    static void showError(const DbError &e);

    QTabWidget *m_tabs = nullptr; // SSTab1
    OtherLedgerPage *m_receipts = nullptr;
    OtherLedgerPage *m_payments = nullptr;
    QString m_deptCode;
    bool m_placed = false;
};
