/*
 * Builds an employee's pay form and carries its values between the widgets and an EMPLOYEE record.
 * SetDB comes first, because Load reads the property split through the session that SetDB keeps;
 * Load then fills the widgets and Store copies them back. Hours pass through the two HoursField
 * members, which also feed the read-only totals. Bank details and the split stay outside Store:
 * they live in m_bank and m_split, are edited from the two buttons and are fetched by the owner
 * through bank() and split(). Load resets both, so nothing of the previous employee carries over.
 */
#include "modules/Payroll/employee/pay_info_dlg.h"

#include "controls/parsed_edit.h"
#include "controls/people/bank_info_edit.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/lookups.h"
#include "core/crypto/bank_info_fields.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/people/employee.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/Payroll/employee/account_field.h"
#include "modules/Payroll/employee/employee_save.h"
#include "modules/Payroll/employee/pay_fields.h"
#include "modules/Payroll/property_split.h"
#include "platform/dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The two HoursField members keep the pointers of the hours edits, so those edits must be declared
// before them in the class: members are built in declaration order, whatever order this list has.
CPayInfoDlg::CPayInfoDlg(QWidget* parent)
    : QWidget(parent), frequencyBox(new QComboBox(this)), regHoursEdit(new payroll::HoursEdit(this)),
      regRateEdit(payroll::amountEdit(this)), regAccount(new AccountField(this, tr("Def Acct"))),
      regTotal(new QLineEdit(this)), overtimeHoursEdit(new payroll::HoursEdit(this)),
      overtimeRateEdit(payroll::amountEdit(this)), overtimeAccount(new AccountField(this, tr("Def Acct"))),
      overtimeTotal(new QLineEdit(this)), benefitsEdit(payroll::amountEdit(this)),
      holidayRateEdit(payroll::amountEdit(this, CParsedEdit::Amount4)), vacationHoursEdit(payroll::amountEdit(this)),
      vacationPayEdit(payroll::amountEdit(this, CParsedEdit::Amount4)),
      bankButton(new QPushButton(tr("Bank Info"), this)),
      propertiesButton(new QPushButton(tr("Default Properties"), this)), m_regHours(regHoursEdit),
      m_overtimeHours(overtimeHoursEdit)
{
    setObjectName(QStringLiteral("CPayInfoDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::Page);
    // The position in this list is the stored frequency: Load selects by it and Store writes it
    // back, Weekly as 0 and Annually as 4. Reordering or inserting an entry would change the
    // meaning of saved records.
    frequencyBox->addItems({tr("Weekly"), tr("Bi-weekly"), tr("Semi-monthly"), tr("Monthly"), tr("Annually")});
    const QString salaryTexts[4] = {tr("Salary $"), tr("Salary 2 $"), tr("Salary 3 $"), tr("Salary 4 $")};

    auto* form = new QGridLayout(this);
    form->addWidget(new QLabel(tr("Pay Frequency"), this), 0, 0);
    form->addWidget(frequencyBox, 0, 1);
    form->addWidget(new QLabel(tr("Account"), this), 0, 2);
    // Salary i sits on grid row i + 1, below the frequency row. The first salary has no exemption
    // box, so the boxes are shifted by one: salary 3 (i = 2) is on row 3 and uses exemptChecks[1].
    for (int i = 0; i < 4; ++i) {
        salaryLabels[i] = new QLabel(salaryTexts[i], this);
        salaryEdits[i] = payroll::amountEdit(this);
        salaryAccounts[i] = new AccountField(this, tr("Def Acct"));
        form->addWidget(salaryLabels[i], i + 1, 0);
        form->addWidget(salaryEdits[i], i + 1, 1);
        form->addWidget(salaryAccounts[i]->combo, i + 1, 2);
        form->addWidget(salaryAccounts[i]->defaultBox, i + 1, 3);
        if (i > 0) {
            exemptChecks[i - 1] = new QCheckBox(tr("Tax Exempt"), this);
            form->addWidget(exemptChecks[i - 1], i + 1, 4);
        }
    }
    // An edit with its caption before or after it, in one cell.
    const auto captioned = [this](const QString& before, QWidget* edit, const QString& after) {
        auto* row = new QHBoxLayout;
        if (!before.isEmpty())
            row->addWidget(new QLabel(before, this));
        row->addWidget(edit, 1);
        if (!after.isEmpty())
            row->addWidget(new QLabel(after, this));
        return row;
    };
    form->addWidget(new QLabel(tr("Regular"), this), 5, 0);
    form->addLayout(captioned(tr("Def Hours"), regHoursEdit, QString()), 5, 1);
    form->addLayout(captioned(tr("Def Rate $"), regRateEdit, QString()), 6, 1);
    form->addWidget(regAccount->combo, 5, 2);
    form->addWidget(regAccount->defaultBox, 5, 3);
    form->addWidget(regTotal, 6, 2);
    form->addWidget(new QLabel(tr("Overtime"), this), 7, 0);
    form->addWidget(overtimeHoursEdit, 7, 1);
    form->addWidget(overtimeRateEdit, 8, 1);
    form->addWidget(overtimeAccount->combo, 7, 2);
    form->addWidget(overtimeAccount->defaultBox, 7, 3);
    form->addWidget(overtimeTotal, 8, 2);
    form->addWidget(new QLabel(tr("Taxable Benefits"), this), 9, 0);
    form->addWidget(benefitsEdit, 9, 1);
    form->addWidget(new QLabel(tr("Holiday Rate"), this), 10, 0);
    form->addLayout(captioned(QString(), holidayRateEdit, tr("%")), 10, 1);
    form->addWidget(new QLabel(tr("Vacation Hours"), this), 11, 0);
    form->addWidget(vacationHoursEdit, 11, 1);
    form->addWidget(new QLabel(tr("Vacation Pay"), this), 12, 0);
    form->addWidget(vacationPayEdit, 12, 1);
    form->addWidget(bankButton, 11, 2);
    form->addWidget(propertiesButton, 12, 2);
    form->setColumnStretch(2, 1);
    form->setRowStretch(13, 1);

    // The totals are computed from the edits beside them and never stored, so typing in them would
    // have no effect on the record.
    for (QLineEdit* total : {regTotal, overtimeTotal})
        total->setReadOnly(true);
    // textChanged also fires when Load sets a text, so showTotals can run while the fields are
    // half loaded; it must stay harmless at that point.
    for (CParsedEdit* part : {regHoursEdit, regRateEdit, overtimeHoursEdit, overtimeRateEdit})
        connect(part, &QLineEdit::textChanged, this, [this] { showTotals(); });
    connect(bankButton, &QPushButton::clicked, this, [this] { OnBankInfo(); });
    connect(propertiesButton, &QPushButton::clicked, this, [this] { OnDefaultProperties(); });
}

// Load skips the split and both buttons do nothing until this has given the page a session. The
// session is kept as a bare pointer and must outlive its use here.
void CPayInfoDlg::SetDB(DBPERM* db, int company)
{
    m_db = db;
    for (AccountField* account : salaryAccounts)
        account->setUp(db, company);
    regAccount->setUp(db, company);
    overtimeAccount->setUp(db, company);
    // The range in the query guards the array index below: recordid 0 to 2 becomes label 1 to 3,
    // so salary 2 to 4 can be renamed and the first keeps its built-in caption. A label without a
    // row keeps its caption too.
    CResultSet labels = db->MakeResultSet(
        ht::sql("SELECT recordid, label FROM labels WHERE recordtype = 6 AND recordid BETWEEN 0 AND 2"), this);
    for (CRow row = labels.GetNextRow(); row; row = labels.GetNextRow())
        salaryLabels[row("recordid").intVal() + 1]->setText(row("label").str());
}

// These arrays line up the four salaries by index, with the exemptions one behind. Store builds
// the same arrays from pointers, so a change of order here must be made there as well.
void CPayInfoDlg::Load(const EMPLOYEE& employee)
{
    frequencyBox->setCurrentIndex(employee.frequency);
    const double salaries[4] = {employee.salary, employee.salary2, employee.salary3, employee.salary4};
    const int accounts[4] = {employee.salary_acct, employee.salary2_acct, employee.salary3_acct, employee.salary4_acct};
    const short exempt[3] = {employee.salary2_exempt, employee.salary3_exempt, employee.salary4_exempt};
    for (int i = 0; i < 4; ++i) {
        salaryEdits[i]->SetWindowTextNum(salaries[i], 2);
        salaryAccounts[i]->load(accounts[i]);
        if (i > 0)
            exemptChecks[i - 1]->setChecked(exempt[i - 1] != 0);
    }
    // HoursField remembers the exact stored number beside the rounded text: 37.504 shows as 37.5,
    // and an untouched field still gives 37.504 to the totals and to Store.
    m_regHours.show(employee.reg_hours);
    regRateEdit->SetWindowTextNum(employee.reg_rate, 2);
    regAccount->load(employee.reg_acct);
    m_overtimeHours.show(employee.overtime_hours);
    overtimeRateEdit->SetWindowTextNum(employee.overtime_rate, 2);
    overtimeAccount->load(employee.overtime_acct);
    benefitsEdit->SetWindowTextNum(employee.tax_benefits, 2);
    holidayRateEdit->SetWindowTextNum(employee.holiday_rate, 2);
    vacationHoursEdit->SetWindowTextNum(employee.vacation_hours, 2);
    vacationPayEdit->SetWindowTextNum(employee.vacation_pay, 2);
    // Needed although the edits signal their changes: setting a text equal to the present one
    // emits nothing. Going from 37.5 to 37.504 stored hours leaves the text at 37.5 but changes
    // the product.
    showTotals();

    m_employeeId = employee.GetID();
    // Forget the last employee's bank details before the id is used for anything else; readBank
    // fetches the new ones on request.
    m_bank = BANKINFO();
    m_split.clear();
    m_splitLoaded = false;
    // A new employee has no id to look up and stays "not loaded". For an existing one the flag is
    // set even if no row comes back, so an empty map then means no split rather than an unread
    // one.
    if (m_db && m_employeeId > 0) {
        m_splitLoaded = true;
        CResultSet rows = m_db->MakeResultSet(
            ht::sql("SELECT buildingid, percent FROM employee_building_split WHERE employee_id = ?", m_employeeId), this);
        // The map is keyed by property, so if two rows name the same property the later one
        // replaces the earlier; their percentages are not added.
        for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow())
            m_split[row("buildingid").intVal()] = row("percent").doubleVal();
    }
}

// Writes into the caller's record and touches no database. Record fields that have no widget on
// this page keep the values they came with.
void CPayInfoDlg::Store(EMPLOYEE& employee) const
{
    employee.frequency = frequencyBox->currentIndex();
    double* salaries[4] = {&employee.salary, &employee.salary2, &employee.salary3, &employee.salary4};
    int* accounts[4] = {&employee.salary_acct, &employee.salary2_acct, &employee.salary3_acct, &employee.salary4_acct};
    // Pointers into the record, in the order of Load's arrays, let one loop write the four
    // salaries; exempt[0] belongs to salary 2.
    short* exempt[3] = {&employee.salary2_exempt, &employee.salary3_exempt, &employee.salary4_exempt};
    for (int i = 0; i < 4; ++i) {
        *salaries[i] = salaryEdits[i]->GetWindowTextNum();
        *accounts[i] = salaryAccounts[i]->store();
        if (i > 0)
            *exempt[i - 1] = exemptChecks[i - 1]->isChecked() ? 1 : 0;
    }
    // Taken from the HoursField and not from the edit's text, so that saving another field does
    // not round hours stored with more than two decimals.
    employee.reg_hours = m_regHours.value();
    employee.reg_rate = regRateEdit->GetWindowTextNum();
    employee.reg_acct = regAccount->store();
    employee.overtime_hours = m_overtimeHours.value();
    employee.overtime_rate = overtimeRateEdit->GetWindowTextNum();
    employee.overtime_acct = overtimeAccount->store();
    employee.tax_benefits = benefitsEdit->GetWindowTextNum();
    employee.holiday_rate = holidayRateEdit->GetWindowTextNum();
    employee.vacation_hours = vacationHoursEdit->GetWindowTextNum();
    employee.vacation_pay = vacationPayEdit->GetWindowTextNum();
}

void CPayInfoDlg::showTotals()
{
    regTotal->setText(CNumber::toString(m_regHours.value() * regRateEdit->GetWindowTextNum(), 2));
    overtimeTotal->setText(
        CNumber::toString(m_overtimeHours.value() * overtimeRateEdit->GetWindowTextNum(), 2));
}

// The flag passed after the person type is true while m_bank.id is still -1. A successful readBank
// leaves a row's id or -2 there, so a later click for the same employee passes false and works on
// the details already held.
void CPayInfoDlg::OnBankInfo()
{
    if (!m_db)
        return;
    // Here the button is meant to open the editor every time, so when the bank
    // password keeps it shut the user is told why.
    ht::editBankInfo(
        *m_db, this, m_bank, EmployeeSave::kBankPerson, m_bank.id == -1,
        [this](const QString& password) { return readBank(password); }, ht::MissingBankPassword::Told);
}

// Fills a local copy first and replaces m_bank at the end, so a field that cannot be read returns
// false with the details held before still intact.
bool CPayInfoDlg::readBank(const QString& password)
{
    BANKINFO loaded;
    // -2 stands for "looked up, no row found", distinct from the unread -1. An employee not yet
    // saved gets it without a query.
    loaded.id = -2;
    if (m_employeeId > 0) {
        // The id alone does not identify the row: the person type has to match as well, so both
        // conditions belong together.
        CResultSet stored = m_db->MakeResultSet(
            ht::sql("SELECT id, name, institution, branch, account FROM bank_information WHERE account_id = ? AND "
                    "person_type = ?",
                    m_employeeId, EmployeeSave::kBankPerson),
            this);
        // Rows written plain read as they stand; a field that does not open is not shown.
        const CBankFieldCipher cipher(*m_db, password);
        for (CRow row = stored.GetNextRow(); row; row = stored.GetNextRow()) {
            loaded.id = row("id").intVal();
            if (!ht::readBankFields(cipher, {row("name").str(), row("institution").str(), row("branch").str(),
                                             row("account").str()},
                                    loaded))
                return false;
        }
    }
    m_bank = loaded;
    return true;
}

// For an unsaved employee this is the one place that can mark the split as loaded, as Load does so
// just for an existing id. An Unbound result leaves the flag as it was.
void CPayInfoDlg::OnDefaultProperties()
{
    if (!m_db)
        return;
    // Only a split over properties: a pay posts each share on the property of its key.
    if (payroll::choosePropertySplit(m_db, this, GetCurrentCompany(m_db), m_split) != payroll::SplitChoice::Unbound)
        m_splitLoaded = true;
}
