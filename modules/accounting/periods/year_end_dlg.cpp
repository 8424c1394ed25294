/*
 * Closes the company's accounting year on the day before a new year's start, moving the temporary
 * account balances to a chosen account, for one property or for all. OnInitDialog fills both
 * combos and then lets proposeNextYear preset the start and the account from the records. The
 * confirmation box controls the OK button, and OnOK tests it again before it validates the input,
 * asks a last question and hands the work to COMPANY::CloseYear. The dialog closes only when that
 * call succeeds.
 */
#include "modules/accounting/periods/year_end_dlg.h"

#include "core/accounting/accounting_period.h"
#include "core/accounting/company.h"
#include "core/accounting/lookups.h"
#include "core/records/db_item_list.h"
#include "modules/accounting/frame/are_you_sure.h"
#include "modules/accounting/periods/year_start_edit.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The first period after the twelve of the open year.
constexpr int kYearEndNextYearPeriod = 12;

}  // namespace

CYearEndDlg::CYearEndDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), m_db(session), m_companyId(GetCurrentCompany(session))
{
    setWindowTitle(tr("Close Accounting Year"));
    m_accountCombo = new CDBCBox<CHARTOFACCOUNTS>(this);
    m_confirmCheck = new QCheckBox(tr("Close current accounting year"), this);
    m_newYear = new accounting::YearStartEdit(this);
    // These two point at widgets inside m_newYear, so only m_newYear itself is added to the form.
    m_yearEdit = m_newYear->yearEdit;
    m_monthCombo = m_newYear->monthCombo;
    m_propertyCombo = new CDBCBox<BUILDING>(this);
    okButton = new QPushButton(tr("OK"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);
    // Matches the box's unticked start; from then on OnConfirmClicked follows each toggle.
    okButton->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(tr("Start of the new accounting year:"), m_newYear);
    form->addRow(tr("Transfer temporary account balances to:"), m_accountCombo);
    form->addRow(tr("Property"), m_propertyCombo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_confirmCheck);
    layout->addLayout(buttons);
    connect(m_confirmCheck, &QCheckBox::toggled, this, [this] { OnConfirmClicked(); });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CYearEndDlg::OnConfirmClicked() { okButton->setEnabled(m_confirmCheck->isChecked()); }

bool CYearEndDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    std::map<QString, QString> accounts{{QStringLiteral("companyid"), QString::number(m_companyId)}};
    m_accountCombo->SetData(m_db, accounts, true);
    std::map<QString, QString> properties;
    m_propertyCombo->SetData(m_db, properties, true);
    m_propertyCombo->InsertAllRow(tr("[All Company Properties]"));
    m_propertyCombo->setCurrentIndex(0);
    // Has to come after SetData on the account combo, whose m_Items it searches.
    proposeNextYear();
    return true;
}

// Returns early without a company or without a period of the wanted number; the start and the
// account selection then both stay as they were.
void CYearEndDlg::proposeNextYear()
{
    if (m_companyId < 1)
        return;
    CDBItemList<ACCOUNTING_PERIOD> periods(m_db);
    periods.m_Item.company.ID = m_companyId;
    periods.m_Item.periodno = kYearEndNextYearPeriod;
    const std::vector<ACCOUNTING_PERIOD> found = periods.GetAll();
    if (found.empty())
        return;
    const COleDateTime& start = found.front().start;
    // The day is forced to the first of the month: a period starting on 15 July 2025 proposes 1
    // July 2025.
    m_newYear->setFirstDay(QDate(start.GetYear(), start.GetMonth(), 1));
    // The search goes by account number, but the combo is set by record id. Without a match the
    // selection is left alone.
    for (const CHARTOFACCOUNTS& account : m_accountCombo->m_Items)
        if (account.AccountNumber == QLatin1String("349")) {
            m_accountCombo->SetCurSelData(account.GetID(), 0);
            break;
        }
}

void CYearEndDlg::OnOK()
{
    // Enter does not close a year that was not confirmed.
    if (!m_confirmCheck->isChecked())
        return;
    // Both input checks come before the question, so the user is asked only about a closing that
    // has a valid year and an account.
    if (!m_newYear->hasValidYear()) {
        ht::PromptService::show(tr("Please enter a valid year, between 2000 and 2099. You only need to type the last "
                                   "two digits of the year."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    // Without an account the balances would go nowhere.
    const int account = m_accountCombo->GetData();
    if (account < 1) {
        ht::PromptService::show(tr("Please choose the account to which the temporary account balances are "
                                   "transferred."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    if (!accounting::areYouSure(this, tr("Are you sure you would like to close the year? This cannot be undone!"),
                                ht::PromptIcon::Question))
        return;

    // The last day of the closing year: a start of 1 January 2025 gives 31 December 2024, and 1
    // March 2024 gives 29 February 2024, since QDate accounts for month lengths and leap years.
    const QDate closing = m_newYear->firstDay().addDays(-1);
    COMPANY company;
    company.SetDB(m_db);
    company.PutID(m_companyId);
    // A negative value from the combo is passed on as 0, while a property id such as 5 goes
    // through unchanged.
    company.buildingid = std::max(0, m_propertyCombo->GetData());
    if (!company.CloseYear(COleDateTime(closing.year(), closing.month(), closing.day(), 0, 0, 0), account)) {
        ht::PromptService::show(tr("The accounting year could not be closed. Nothing was changed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    ht::Dialog::OnOK();
}
