/*
 * Builds its account boxes from one table of keys and labels, so the boxes, m_payrollAccounts and
 * payrollKeys agree on the keys. The owner sets the session and company, fills m_payrollAccounts
 * and then calls OnInitDialog to load the boxes. GetAccounts and selectedAccounts read the choices
 * back from the boxes, not from m_payrollAccounts.
 */
#include "modules/accounting/setup/defaults_payroll.h"

#include "core/accounting/company.h"
#include "core/accounting/lookups.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const struct {
    const char* key;
    const char* label;
} kPayrollBoxes[] = {
    {"salary", "Salary Acct"},
    {"reg_pay", "Reg Hourly Pay Acct"},
    {"overtime_pay", "Overtime Pay Acct"},
    {"ei", "EI Clearing Acct"},
    {"cpp", "CPP Clearing Acct"},
    {"cpp_expense", "CPP Expense Acct"},
    {"rrsp", "RRSP Acct"},
    {"union_dues", "Union Dues Acct"},
    {"fed_taxes", "Federal Taxes Acct"},
    {"prov_taxes", "Provincial Taxes Acct"},
    {"wcb", "WCB Acct"},
    {"ei_expense", "EI Expense Acct"},
};

}  // namespace

const QStringList& CDefaultsPayroll::payrollKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const auto& b : kPayrollBoxes)
            k << QString::fromLatin1(b.key);
        return k;
    }();
    return keys;
}

CDefaultsPayroll::CDefaultsPayroll(DBPERM* db, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CDefaultsPayroll"));
    auto* grid = new QGridLayout(this);
    // Two columns of six, each label beside its box.
    int index = 0;
    for (const auto& b : kPayrollBoxes) {
        auto* label = new QLabel(tr(b.label), this);
        auto* box = new CDBCBox<CHARTOFACCOUNTS>(this);
        box->setMinimumWidth(180);
        // Index 7, the union dues, lands in row 1 with its label in grid column 2 and its box in
        // column 3.
        const int row = index % 6;
        const int column = (index / 6) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        boxes.push_back({QString::fromLatin1(b.key), label, box});
        // Each key exists from the start with 0, no account, until the owner sets it.
        m_payrollAccounts[QString::fromLatin1(b.key)] = 0;
        ++index;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
    // This only picks the company; the boxes stay unfilled until OnInitDialog.
    if (db)
        SetSession(db, GetCurrentCompany(db));
}

void CDefaultsPayroll::SetSession(DBPERM* db, int companyId)
{
    m_db = db;
    m_restrictions[QStringLiteral("companyid")] = QString::number(companyId);
}

void CDefaultsPayroll::OnInitDialog()
{
    if (m_db)
        accounting::showAccounts(boxes, m_db, m_restrictions, m_payrollAccounts);
}

void CDefaultsPayroll::GetAccounts(COMPANY& company)
{
    for (const accounting::AccountBoxRow& b : boxes)
        if (const int account = accounting::chosenAccount(b.box))
            company.accounts[b.key] = account;
}

// Empty boxes are listed too, where GetAccounts skips them, so this is the one to use when a box
// without a selection has to count as 0.
std::map<QString, int> CDefaultsPayroll::selectedAccounts()
{
    std::map<QString, int> selected;
    for (const accounting::AccountBoxRow& b : boxes)
        selected[b.key] = accounting::chosenAccount(b.box);
    return selected;
}
