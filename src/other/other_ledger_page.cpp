/*
 * Builds one tab of the other-party window: a bar of year, month, refresh and office controls,
 * with a LedgerTab below it that this page serves as LedgerHost. A hidden period box holds the
 * month text that 刷新 copies from the two lists. The ledger reads its month from that box, not from
 * the lists, so a change of the lists counts only after 刷新. Office entries are parsed by
 * CodeListEntry into codes and names, and while no entry is chosen a load covers every listed
 * office.
 */
#include "other/other_ledger_page.h"

#include "common/code_list.h"
#include "common/prompts.h"
#include "shell/period_combos.h"
#include "shell/twips_layout.h"
#include "shell/ui_units.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// The period and office bar above the ledger.
constexpr int kBarHeight = Twips(480);

} // namespace

OtherLedgerPage::OtherLedgerPage(LedgerPolicy policy, const LedgerTabNames &tabNames, const OtherBarNames &barNames,
                                 QWidget *parent)
    : QWidget(parent)
{
    setFont(YaHei9());
    MakeLabel(this, barNames.periodLabel, 120, 150);
    m_year = Place(new QComboBox(this), barNames.yearCombo, 960, 90, 975, 300);
    MakeLabel(this, QStringLiteral("年"), 1980, 150);
    m_month = Place(new QComboBox(this), barNames.monthCombo, 2280, 90, 735, 300);
    MakeLabel(this, QStringLiteral("月"), 3060, 150);
    m_refresh = Place(new QPushButton(QStringLiteral("刷新"), this), barNames.refreshButton, 3420, 60, 975, 360);
    MakeLabel(this, QStringLiteral("管理处"), 4620, 150);
    m_office = Place(new QComboBox(this), barNames.officeCombo, 5340, 90, 3600, 300);
    // The period box is never shown: it only carries, under the bar's object name, the month that
    // the last refresh took from the lists.
    m_period = new QLineEdit(this);
    m_period->setObjectName(barNames.periodBox);
    m_period->hide();

    // The page itself is passed as the LedgerHost, so the tab asks this page for its month,
    // offices and close.
    m_tab = new LedgerTab(std::move(policy), tabNames, *this, this);
    // The tab starts below the bar; resizeEvent keeps it there and gives it all the height left
    // under the bar.
    m_tab->move(0, kBarHeight);

    connect(m_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    // activated fires only on a user's pick, not on setCurrentIndex, so setOffices and
    // ShowLedgerOffice raise no officePicked.
    connect(m_office, &QComboBox::activated, this, [this] { emit officePicked(); });
}

void OtherLedgerPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tab->resize(width(), height() - kBarHeight);
}

void OtherLedgerPage::initPeriod()
{
    FillPeriodCombos(m_year, m_month, m_period);
}

void OtherLedgerPage::setOffices(const QStringList &entries)
{
    m_office->clear();
    m_office->addItems(entries);
    // Index -1 leaves no office chosen, which listedOffices reads as all offices and chosenOffice
    // as an empty code.
    m_office->setCurrentIndex(-1);
}

QString OtherLedgerPage::chosenOffice() const
{
    if (m_office->currentIndex() < 0)
        return QString();
    return CodeListEntry::parse(m_office->currentText()).code;
}

QStringList OtherLedgerPage::listedOffices() const
{
    // With an office chosen the load covers it alone; with entries A and B and none chosen it
    // covers both codes; an empty list gives no codes.
    if (m_office->currentIndex() >= 0)
        return {chosenOffice()};
    QStringList codes;
    for (int i = 0; i < m_office->count(); ++i)
        codes << CodeListEntry::parse(m_office->itemText(i)).code;
    return codes;
}

void OtherLedgerPage::refresh()
{
    m_period->setText(m_year->currentText() + m_month->currentText());
    m_tab->ClearPanel();
    m_tab->LoadGrid();
}

void OtherLedgerPage::lockEditing()
{
    for (QPushButton *b : m_tab->EditingButtons())
        b->setEnabled(false);
}

PeriodMonth OtherLedgerPage::LedgerMonth() const
{
    // Text that PeriodMonth cannot read gives a default PeriodMonth instead of failing.
    return PeriodMonth::fromText(m_period->text()).value_or(PeriodMonth());
}

QString OtherLedgerPage::LedgerMonthText() const
{
    return m_period->text();
}

QString OtherLedgerPage::LedgerOfficeName() const
{
    return m_office->currentIndex() < 0 ? QString() : CodeListEntry::parse(m_office->currentText()).name;
}

void OtherLedgerPage::ShowLedgerOffice(const QString &officeCode)
{
    int index = -1;
    // The first entry whose code matches wins; with no match the index stays -1 and the list shows
    // no office.
    for (int i = 0; i < m_office->count() && index < 0; ++i)
        if (CodeListEntry::parse(m_office->itemText(i)).code == officeCode)
            index = i;
    m_office->setCurrentIndex(index);
}

void OtherLedgerPage::FocusLedgerOffice()
{
    m_office->setFocus();
}

void OtherLedgerPage::CloseLedgerWindow()
{
    emit closeRequested();
}
