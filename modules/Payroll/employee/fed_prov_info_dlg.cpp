/*
 * Shows and edits the tax part of one employee. SetDB comes first, as it finds the company's
 * province, sets up the account fields and builds the claim code lists; Load then copies an
 * employee into the widgets and Store copies the widgets back. In both claim lists an item's index
 * is the claim code itself, which is what lets Load and Store pass codes as plain indexes. Nothing
 * here writes to the database.
 */
#include "modules/Payroll/employee/fed_prov_info_dlg.h"

#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "core/db/dbperm.h"
#include "core/people/employee.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/Payroll/employee/account_field.h"
#include "modules/Payroll/employee/pay_fields.h"
#include "platform/dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

// Both claim lists get their items 0 to 10 here, so a code can be selected even before SetDB has
// run.
CFedProvInfoDlg::CFedProvInfoDlg(QWidget* parent)
    : QWidget(parent), fedCodeBox(new QComboBox(this)), provCodeBox(new QComboBox(this)),
      cppYtdEdit(payroll::amountEdit(this)), eiYtdEdit(payroll::amountEdit(this)),
      eiExemptCheck(new QCheckBox(tr("EI Exempt"), this)), cppExemptCheck(new QCheckBox(tr("CPP Exempt"), this)),
      fedAccount(new AccountField(this, tr("Default"))), provAccount(new AccountField(this, tr("Default"))),
      eiAccount(new AccountField(this, tr("Default"))), cppAccount(new AccountField(this, tr("Default"))),
      mbonEdit(payroll::amountEdit(this)), prescribedEdit(payroll::amountEdit(this)),
      childcareEdit(payroll::amountEdit(this)), labFedEdit(payroll::amountEdit(this)),
      labProvEdit(payroll::amountEdit(this)), payPeriodEdit(payroll::amountEdit(this, CParsedEdit::TenChars)),
      addTaxEdit(payroll::amountEdit(this)), addTaxAccount(new AccountField(this, QString())),
      fedMedicalEdit(payroll::amountEdit(this)), fedMedicalAccount(new AccountField(this, QString())),
      alimonyEdit(payroll::amountEdit(this)), alimonyAccount(new AccountField(this, QString()))
{
    setObjectName(QStringLiteral("CFedProvInfoDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::Page);
    // Without a table for the year, the codes stand alone.
    for (QComboBox* box : {fedCodeBox, provCodeBox})
        fillClaimBox(box, {});

    auto* form = new QGridLayout(this);
    int row = 0;
    // Puts one field and its account side by side on the next grid row. It captures row by
    // reference, so the order of the calls below is the order from top to bottom.
    const auto place = [&](const QString& caption, QWidget* field, const QString& accountCaption,
                           AccountField* account) {
        form->addWidget(new QLabel(caption, this), row, 0);
        form->addWidget(field, row, 1);
        form->addWidget(new QLabel(accountCaption, this), row, 2);
        form->addWidget(account->combo, row, 3);
        form->addWidget(account->defaultBox, row, 4);
        ++row;
    };
    place(tr("Fed Claim Code"), fedCodeBox, tr("Fed Acct"), fedAccount);
    place(tr("Prov Claim Code"), provCodeBox, tr("Prov. Acct"), provAccount);
    place(tr("EI ytd $"), eiYtdEdit, tr("EI Acct"), eiAccount);
    place(tr("CPP ytd $"), cppYtdEdit, tr("CPP Acct"), cppAccount);
    // Both checks share a row, so only the second call moves row on.
    form->addWidget(eiExemptCheck, row, 1);
    form->addWidget(cppExemptCheck, row++, 3);

    auto* detailed = new CTGroupBox(tr("Detailed Options"), this);
    auto* details = new QGridLayout(detailed);
    int line = 0;
    // Works as place does, but inside the group box and with the account optional; a line without
    // one leaves the third column empty. Adding a field to this layout also moves it from the page
    // to the group box as its parent.
    const auto detail = [&](const QString& caption, QWidget* field, AccountField* account = nullptr) {
        details->addWidget(new QLabel(caption, detailed), line, 0);
        details->addWidget(field, line, 1);
        if (account)
            details->addWidget(account->combo, line, 2);
        ++line;
    };
    detail(tr("MB/ON (Y) Amount"), mbonEdit);
    detail(tr("Prescribed Zone (HD)"), prescribedEdit);
    detail(tr("Childcare/ Alimony (F1)"), childcareEdit);
    detail(tr("Labour Spon Fed (LCF)"), labFedEdit);
    detail(tr("Labour Spon Prov (LCP)"), labProvEdit);
    detail(tr("Pay Prds Remain (F1,K3)"), payPeriodEdit);
    detail(tr("Additional Tax (L)"), addTaxEdit, addTaxAccount);
    detail(tr("Fed Medical (K3)"), fedMedicalEdit, fedMedicalAccount);
    detail(tr("Alimony/Maint. Garnish (F2)"), alimonyEdit, alimonyAccount);
    form->addWidget(detailed, row++, 0, 1, 4);
    form->setColumnStretch(2, 1);
    // By now row lies below the group box, so spare height gathers there and the lines above stay
    // together.
    form->setRowStretch(row, 1);
}

// Built on the first call and shared by later ones. Each entry holds eleven bounds, and a bound's
// position is its claim code. The -0.01 at position 0 lies below zero so that fillClaimBox shows
// code 0 as no claim. A further year or province needs only another entry of the same layout.
const CFedProvInfoDlg::ClaimTable& CFedProvInfoDlg::claimTable()
{
    static const ClaimTable table{
        {{0, 2011}, {-0.01, 10527, 12538, 14549, 16560, 18571, 20582, 22593, 24604, 26615, 28626}},
        {{1, 2011}, {-0.01, 9104, 11065, 13026, 14987, 16948, 18909, 20870, 22831, 24792, 26753}},
        {{3, 2011}, {-0.01, 16977, 19461, 21945, 24429, 26913, 29397, 31881, 34365, 36849, 39333}},
        {{4, 2011}, {-0.01, 11088, 13223, 15358, 17493, 19628, 21763, 23898, 26033, 28168, 30303}},
    };
    return table;
}

void CFedProvInfoDlg::SetDB(DBPERM* db, int company, int year)
{
    CResultSet rows = db->MakeResultSet(ht::sql("SELECT province FROM companies WHERE id = ?", company), this);
    // A company without a row leaves the province as it was, which is 1 on a fresh page.
    for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow())
        m_province = CNumber::parseInt(row(0).str());
    for (AccountField* account :
         {fedAccount, provAccount, eiAccount, cppAccount, addTaxAccount, fedMedicalAccount, alimonyAccount})
        account->setUp(db, company);
    // Comes after the query because the provincial list depends on the province just read.
    // Refilling resets the chosen codes, so an employee has to be loaded after this.
    FillClaims(year);
}

void CFedProvInfoDlg::FillClaims(int year)
{
    const ClaimTable& table = claimTable();
    // Gives an empty list for a pair the table lacks. With province 2 and year 2011, the federal
    // box gets its ranges while the provincial box gets bare codes.
    const auto bounds = [&](int province) {
        const auto found = table.find({province, year});
        return found == table.end() ? std::vector<double>{} : found->second;
    };
    fillClaimBox(fedCodeBox, bounds(0));
    fillClaimBox(provCodeBox, bounds(m_province));
}

void CFedProvInfoDlg::fillClaimBox(QComboBox* box, const std::vector<double>& bounds)
{
    box->clear();
    if (bounds.empty()) {
        for (int code = 0; code <= 10; ++code)
            box->addItem(QString::number(code));
        return;
    }
    // The start of the next range. With the federal bounds of 2011, code 0 has its bound raised
    // from -0.01 to 0, which equals low, and becomes no claim. Code 1 then runs from 0 to 10527,
    // low moves to 10527.01, and code 2 runs from there to 12538.
    double low = 0.0;
    for (size_t code = 0; code < bounds.size(); ++code) {
        const double high = std::max(bounds[code], 0.0);
        const QString number = QString::number(code) + QStringLiteral(": ");
        if (high == low) {
            box->addItem(number + tr("No Claim"));
        } else {
            box->addItem(number + CNumber::toString(low, 2) + QStringLiteral(" - ") + CNumber::toString(high, 2));
            low = high + 0.01;
        }
    }
}

void CFedProvInfoDlg::Load(const EMPLOYEE& employee)
{
    addTaxEdit->SetWindowTextNum(employee.add_tax, 2);
    addTaxAccount->load(employee.add_tax_acct);
    alimonyEdit->SetWindowTextNum(employee.alimony_garnish, 2);
    alimonyAccount->load(employee.alimony_garnish_acct);
    childcareEdit->SetWindowTextNum(employee.childcare, 2);
    cppAccount->load(employee.cpp_acct);
    cppYtdEdit->SetWindowTextNum(employee.cpp_ytd, 2);
    eiAccount->load(employee.ei_acct);
    eiExemptCheck->setChecked(employee.ei_exempt);
    cppExemptCheck->setChecked(employee.cpp_exempt);
    eiYtdEdit->SetWindowTextNum(employee.ei_ytd, 2);
    fedAccount->load(employee.fed_acct);
    fedCodeBox->setCurrentIndex(employee.fed_code);
    fedMedicalEdit->SetWindowTextNum(employee.fed_medical, 2);
    fedMedicalAccount->load(employee.fed_medical_acct);
    labFedEdit->SetWindowTextNum(employee.lab_fed, 2);
    labProvEdit->SetWindowTextNum(employee.lab_prov, 2);
    mbonEdit->SetWindowTextNum(employee.mbon, 2);
    // A whole number shown without decimals, unlike the amounts; Store parses it back as an
    // integer.
    payPeriodEdit->setText(QString::number(employee.pay_period));
    prescribedEdit->SetWindowTextNum(employee.prescribed, 2);
    provAccount->load(employee.prov_acct);
    provCodeBox->setCurrentIndex(employee.prov_code);
}

// Overwrites only the fields of this page and leaves the rest of the employee as passed in. A
// field added to the page has to be copied both here and in Load, or an edit to it is lost.
void CFedProvInfoDlg::Store(EMPLOYEE& employee) const
{
    employee.add_tax = addTaxEdit->GetWindowTextNum();
    employee.add_tax_acct = addTaxAccount->store();
    employee.alimony_garnish = alimonyEdit->GetWindowTextNum();
    employee.alimony_garnish_acct = alimonyAccount->store();
    employee.childcare = childcareEdit->GetWindowTextNum();
    employee.cpp_acct = cppAccount->store();
    employee.cpp_ytd = cppYtdEdit->GetWindowTextNum();
    employee.ei_acct = eiAccount->store();
    employee.ei_exempt = eiExemptCheck->isChecked();
    employee.cpp_exempt = cppExemptCheck->isChecked();
    employee.ei_ytd = eiYtdEdit->GetWindowTextNum();
    employee.fed_acct = fedAccount->store();
    employee.fed_code = fedCodeBox->currentIndex();
    employee.fed_medical = fedMedicalEdit->GetWindowTextNum();
    employee.fed_medical_acct = fedMedicalAccount->store();
    employee.lab_fed = labFedEdit->GetWindowTextNum();
    employee.lab_prov = labProvEdit->GetWindowTextNum();
    employee.mbon = mbonEdit->GetWindowTextNum();
    employee.pay_period = CNumber::parseInt(payPeriodEdit->text());
    employee.prescribed = prescribedEdit->GetWindowTextNum();
    employee.prov_acct = provAccount->store();
    employee.prov_code = provCodeBox->currentIndex();
}
