/*
 * Edits an employee's seven deduction lines, each an amount with its account. The lines live in
 * parallel arrays over one index, and a table of member pointers ties each index to the employee's
 * fields, so Load and Store are plain loops over it. SetDB readies the accounts and puts the names
 * stored in the database on deductions 1 to 5.
 */
#include "modules/Payroll/employee/other_deductions_dlg.h"

#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/people/employee.h"
#include "core/records/sql_statement.h"
#include "modules/Payroll/employee/account_field.h"
#include "modules/Payroll/employee/pay_fields.h"
#include "platform/dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// The employee's amount and account of each line, in the page's order.
struct DeductionColumns {
    // Pointers to members name a field of EMPLOYEE without an object; Load and Store apply them to
    // the employee at hand.
    double EMPLOYEE::*amount;
    int EMPLOYEE::*account;
};

// The order must match the captions in the constructor, or an amount would be stored in another
// deduction's field.
const DeductionColumns kColumns[COtherDeductionsDlg::kCount] = {
    {&EMPLOYEE::rrsp, &EMPLOYEE::rrsp_acct},             {&EMPLOYEE::union_dues, &EMPLOYEE::union_dues_acct},
    {&EMPLOYEE::deduction1, &EMPLOYEE::deduction1_acct}, {&EMPLOYEE::deduction2, &EMPLOYEE::deduction2_acct},
    {&EMPLOYEE::deduction3, &EMPLOYEE::deduction3_acct}, {&EMPLOYEE::deduction4, &EMPLOYEE::deduction4_acct},
    {&EMPLOYEE::deduction5, &EMPLOYEE::deduction5_acct},
};

}  // namespace

COtherDeductionsDlg::COtherDeductionsDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("COtherDeductionsDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::Page);
    const QString texts[kCount] = {tr("RSP/RPP\n/ RCA (F)"), tr("Union\nDues (U1)"), tr("Deduction 1"),
                                   tr("Deduction 2"),        tr("Deduction 3"),      tr("Deduction 4"),
                                   tr("Deduction 5")};
    auto* form = new QGridLayout(this);
    form->addWidget(new QLabel(tr("Account"), this), 0, 2);
    // Grid row 0 holds the heading, so line i sits in row i + 1.
    for (int i = 0; i < kCount; ++i) {
        labels[i] = new QLabel(texts[i], this);
        amountEdits[i] = payroll::amountEdit(this);
        accounts[i] = new AccountField(this, tr("Def Acct"));
        form->addWidget(labels[i], i + 1, 0);
        form->addWidget(amountEdits[i], i + 1, 1);
        form->addWidget(accounts[i]->combo, i + 1, 2);
        form->addWidget(accounts[i]->defaultBox, i + 1, 3);
    }
    form->setColumnStretch(2, 1);
    form->setRowStretch(kCount + 1, 1);
}

void COtherDeductionsDlg::SetDB(DBPERM* db, int company)
{
    for (AccountField* account : accounts)
        account->setUp(db, company);
    // Record ids 3 to 7 rename deductions 1 to 5.
    CResultSet rows = db->MakeResultSet(
        ht::sql("SELECT recordid, label FROM labels WHERE recordtype = 6 AND recordid BETWEEN 3 AND 7"), this);
    // Labels count from 0 with RSP first, so id 3 gives index 2, Deduction 1, and id 7 gives index
    // 6, Deduction 5. The range in the query keeps the index inside the array. A deduction without
    // a record keeps the caption it has.
    for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow())
        labels[row("recordid").intVal() - 1]->setText(row("label").str());
}

void COtherDeductionsDlg::Load(const EMPLOYEE& employee)
{
    for (int i = 0; i < kCount; ++i) {
        amountEdits[i]->SetWindowTextNum(employee.*kColumns[i].amount, 2);
        accounts[i]->load(employee.*kColumns[i].account);
    }
}

void COtherDeductionsDlg::Store(EMPLOYEE& employee) const
{
    for (int i = 0; i < kCount; ++i) {
        employee.*kColumns[i].amount = amountEdits[i]->GetWindowTextNum();
        employee.*kColumns[i].account = accounts[i]->store();
    }
}
