#pragma once

#include "large_site.h"

#include <QString>
#include <functional>
#include <memory>

class OtherLedgerWindow;
class OwnerLedgerWindow;
class QTreeWidgetItem;
class WriteOffDialog;

// The owner window on a site file, driven as a user drives it: through its
// controls, found by name, and its handlers. Each step prepares what comes before
// the measured part, calls measure() right before it and returns the rows shown.
// A step ends when its handlers return with every row in its grid or tree; the
// painting that follows depends on the window's size, not on the rows, and is
// not counted.
class WindowSteps
{
public:
    explicit WindowSteps(const QString &siteFile);
    ~WindowSteps();

    // Clicks the busy owner in the busy month: the three grids fill.
    qint64 ownerClick(const SiteParties &site, const std::function<void()> &measure);
    // Clicks the busy owner in the busy month several times: started() comes before
    // the first click, measure() before the last.
    qint64 ownerClicks(const SiteParties &site, int clicks, const std::function<void()> &started,
                       const std::function<void()> &measure);
    // The normal owner is on show for another month; the month is switched and the owner clicked.
    qint64 monthSwitch(const SiteParties &site, const std::function<void()> &measure);
    // Chooses the office and clicks every building, so that the whole tree is read.
    qint64 officeTree(const SiteParties &site, const std::function<void()> &measure);
    // Opens the write-off dialog of the write-off owner; inspect sees it loaded.
    qint64 writeOffDialog(const SiteParties &site, const std::function<void()> &measure,
                          const std::function<void(WriteOffDialog &)> &inspect = {});

    OwnerLedgerWindow &window() const { return *m_window; }
    void chooseOffice(const QString &code) const;
    void chooseMonth(const PeriodMonth &month) const;
    QTreeWidgetItem *node(const QString &key) const;
    void click(const QString &key) const;
    // Rows of the receipts, advance receipts and payments grids together.
    qint64 ledgerRows() const;

private:
    std::unique_ptr<OwnerLedgerWindow> m_window;
};

// The other-party window on a site file, with "today" in the site's busy month so
// that the window opens on it.
class OtherWindowSteps
{
public:
    explicit OtherWindowSteps(const QString &siteFile, const PeriodMonth &today);
    ~OtherWindowSteps();

    // Opens the window: both tabs list the month of every office. Returns the rows of both grids.
    qint64 open(const std::function<void()> &measure);
    // With the window open, picks the office on the receipts tab and presses 刷新 there.
    qint64 officePickAndRefresh(const SiteParties &site, const std::function<void()> &measure);

    OtherLedgerWindow &window() const { return *m_window; }
    void pickOffice(const QString &code) const;
    // The rows of the receipts grid and of the payments grid.
    qint64 receiptRows() const;
    qint64 paymentRows() const;

private:
    struct Today;
    std::unique_ptr<Today> m_today;
    std::unique_ptr<OtherLedgerWindow> m_window;
};
