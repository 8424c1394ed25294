/*
 * Lets the user choose the accounting period the current company works in, or none, and stores
 * that choice on the company record. The company id is read once at construction and serves both
 * the list and the save. OnInitDialog fills the combo and presets it from the stored period, then
 * OnNoPeriodsClicked brings the combo in line with the check box. OnOK checks the choice, saves it
 * through COMPANY::SetPeriod and closes the dialog only when that succeeds.
 */
#include "modules/accounting/periods/accounting_period_dlg.h"

#include "core/accounting/accounting_period.h"
#include "core/accounting/company.h"
#include "core/accounting/lookups.h"
#include "core/records/db_item_list.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAccountingPeriodDlg::CAccountingPeriodDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), m_db(session), m_companyId(GetCurrentCompany(session))
{
    setWindowTitle(tr("Accounting Settings"));
    companyText = new QLabel(tr("Company Name"), this);
    m_periodCombo = new QComboBox(this);
    m_noPeriodsCheck = new QCheckBox(tr("Do not use accounting periods"), this);
    okButton = new QPushButton(tr("OK"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);
    okButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(companyText);
    layout->addWidget(m_periodCombo);
    layout->addWidget(m_noPeriodsCheck);
    layout->addLayout(buttons);
    // The clicked signal fires for the user's clicks but not for setChecked(), so OnInitDialog has
    // to call OnNoPeriodsClicked itself after presetting the box.
    connect(m_noPeriodsCheck, &QCheckBox::clicked, this, [this] { OnNoPeriodsClicked(); });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CAccountingPeriodDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    // Without a company there is nothing to list: every company's periods would be.
    if (m_companyId < 1) {
        m_noPeriodsCheck->setEnabled(false);
        OnNoPeriodsClicked();
        return true;
    }
    CDBItemList<ACCOUNTING_PERIOD> periods(m_db);
    periods.m_Item.company.ID = m_companyId;
    periods.m_Item.active = true;
    for (const ACCOUNTING_PERIOD& period : periods.GetAll())
        m_periodCombo->addItem(period.start.Format(QStringLiteral("%d %B %Y")) + tr(" to ")
                                   + period.end.Format(QStringLiteral("%d %B %Y")),
                               period.GetID());
    // Qt selects the first item added to an empty combo. Clearing that selection keeps it from
    // passing for the company's stored period.
    m_periodCombo->setCurrentIndex(-1);

    COMPANY company = COMPANY::GetCurrent(m_db);
    companyText->setText(tr("Company Name: ") + company.GetName());
    // findData returns -1 for a stored period that is not in the list, and the call below then
    // selects index 0. With 7 stored and only 8 and 9 listed, in that order, 8 is shown; nothing
    // is saved until OK.
    if (company.current_period == 0)
        m_noPeriodsCheck->setChecked(true);
    else
        m_periodCombo->setCurrentIndex(m_periodCombo->findData(company.current_period));
    OnNoPeriodsClicked();
    return true;
}

// A current period that is not listed (inactive, another company's) gives
// way to the first one.
void CAccountingPeriodDlg::OnNoPeriodsClicked()
{
    const bool usePeriods = !m_noPeriodsCheck->isChecked();
    m_periodCombo->setEnabled(usePeriods);
    if (usePeriods && m_periodCombo->currentIndex() < 0 && m_periodCombo->count() > 0)
        m_periodCombo->setCurrentIndex(0);
}

void CAccountingPeriodDlg::OnOK()
{
    if (m_companyId < 1) {
        ht::PromptService::show(QString::fromLatin1(accounting::kChooseCompanyFirst), ht::PromptButtons::Ok,
                                ht::PromptIcon::None, this);
        return;
    }
    int period = 0;
    if (!m_noPeriodsCheck->isChecked()) {
        // The index is still -1 here when periods are wanted but none are listed, because
        // OnNoPeriodsClicked selects the first item whenever there is one.
        if (m_periodCombo->currentIndex() < 0) {
            ht::PromptService::show(
                tr("Please choose the current accounting period, or check \"Do not use accounting periods\"."),
                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
            return;
        }
        period = m_periodCombo->currentData().toInt();
    }
    COMPANY company;
    company.SetDB(m_db);
    company.PutID(m_companyId);
    if (!company.SetPeriod(period)) {
        ht::PromptService::show(tr("The accounting period could not be changed."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    ht::Dialog::OnOK();
}
