/*
 * Runs the editor for one employee's T4 slip: it fills the controls, lets the user change them and
 * saves what they show. A change of company, employee, property or year ends in Load, which shows
 * the saved slip for that choice or else amounts summed from payroll. The lists are filled in
 * OnInitDialog, company first, because the employee list is restricted by it. Choosing an employee
 * copies the personal details in before Load, so a saved slip can replace them. Saving reads the
 * controls, while printing hands the company, year and property to a separate run.
 */
#include "modules/Payroll/t4/slips_dlg.h"

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/accounting/lookups.h"
#include "modules/Payroll/t4/t4_submit_run.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The country id used both to select the fixed country and to fill the province list.
constexpr int kCanada = 1;

// Gives only the alignment; the amount format is set in OnInitDialog, together with the types of
// the other parsed edits.
CParsedEdit* slipAmountEdit(QWidget* parent)
{
    auto* edit = new CParsedEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Checks for a missing selection first, so that no item data is asked for at index -1; the caller
// gets -1 instead.
int selectedValue(const CDBList* box) { return box->currentIndex() < 0 ? -1 : int(box->GetItemData(box->currentIndex())); }

}  // namespace

// Creates and connects the controls but reads nothing from the database; that waits for
// OnInitDialog. The widgets have Qt parents, which delete them, so the class needs no cleanup of
// its own.
CT4SlipsDlg::CT4SlipsDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), employeeBox(new CDBCBox<EMPLOYEE>(this)), yearEdit(new CParsedEdit(this)),
      previouslySavedLabel(new QLabel(tr("Previously Saved"), this)), firstNameEdit(new QLineEdit(this)),
      initialEdit(new QLineEdit(this)), lastNameEdit(new QLineEdit(this)), sinEdit(new CParsedEdit(this)),
      address1Edit(new QLineEdit(this)), address2Edit(new QLineEdit(this)), cityEdit(new QLineEdit(this)),
      provinceBox(new CProvince(this)), postalEdit(new CParsedEdit(this)), countryBox(new CCountryList(this)),
      companyBox(new CDBCBox<COMPANY>(this)), propertyBox(new CDBCBox<BUILDING>(this)),
      incomeEdit(slipAmountEdit(this)), taxEdit(slipAmountEdit(this)), cppEdit(slipAmountEdit(this)),
      eiEdit(slipAmountEdit(this)), cppExemptCheck(new QCheckBox(tr("CPP Exempt"), this)),
      eiExemptCheck(new QCheckBox(tr("EI Exempt"), this)), saveButton(new QPushButton(tr("&Save T4"), this)),
      printButton(new QPushButton(tr("Print T4s"), this)), m_db(session)
{
    setObjectName(QStringLiteral("CT4SlipsDlg"));
    setWindowTitle(tr("Create T4s"));
    previouslySavedLabel->hide();
    initialEdit->setMaxLength(3);
    // The country is shown but cannot be changed, which keeps it in step with the province list,
    // filled for the same country.
    countryBox->setEnabled(false);
    saveButton->setDefault(true);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(tr("Employee"), this), 0, 0);
    top->addWidget(employeeBox, 0, 1);
    top->addWidget(new QLabel(tr("Tax Year"), this), 0, 2);
    top->addWidget(yearEdit, 0, 3);
    top->addWidget(previouslySavedLabel, 0, 4);
    top->addWidget(new QLabel(tr("Company"), this), 1, 0);
    top->addWidget(companyBox, 1, 1, 1, 4);
    top->addWidget(new QLabel(tr("Property"), this), 2, 0);
    top->addWidget(propertyBox, 2, 1, 1, 4);
    top->setColumnStretch(1, 1);

    auto* person = new QGroupBox(this);
    auto* personGrid = new QGridLayout(person);
    personGrid->addWidget(new QLabel(tr("First Name"), person), 0, 0);
    personGrid->addWidget(firstNameEdit, 0, 1);
    personGrid->addWidget(new QLabel(tr("Initial"), person), 0, 2);
    personGrid->addWidget(initialEdit, 0, 3);
    personGrid->addWidget(new QLabel(tr("Last Name"), person), 1, 0);
    personGrid->addWidget(lastNameEdit, 1, 1, 1, 3);
    personGrid->addWidget(new QLabel(tr("SIN"), person), 2, 0);
    personGrid->addWidget(sinEdit, 2, 1);
    personGrid->addWidget(new QLabel(tr("Address"), person), 3, 0);
    personGrid->addWidget(address1Edit, 3, 1, 1, 3);
    personGrid->addWidget(address2Edit, 4, 1, 1, 3);
    personGrid->addWidget(new QLabel(tr("City"), person), 5, 0);
    personGrid->addWidget(cityEdit, 5, 1, 1, 3);
    personGrid->addWidget(new QLabel(tr("Province"), person), 6, 0);
    personGrid->addWidget(provinceBox, 6, 1);
    personGrid->addWidget(new QLabel(tr("Postal Code"), person), 6, 2);
    personGrid->addWidget(postalEdit, 6, 3);
    personGrid->addWidget(new QLabel(tr("Country"), person), 7, 0);
    personGrid->addWidget(countryBox, 7, 1, 1, 3);
    personGrid->setColumnStretch(1, 1);

    auto* amounts = new QGroupBox(this);
    auto* amountGrid = new QGridLayout(amounts);
    amountGrid->addWidget(new QLabel(tr("Income $"), amounts), 0, 0);
    amountGrid->addWidget(incomeEdit, 0, 1);
    amountGrid->addWidget(new QLabel(tr("Tax $"), amounts), 0, 2);
    amountGrid->addWidget(taxEdit, 0, 3);
    amountGrid->addWidget(new QLabel(tr("CPP $"), amounts), 1, 0);
    amountGrid->addWidget(cppEdit, 1, 1);
    amountGrid->addWidget(new QLabel(tr("EI $"), amounts), 1, 2);
    amountGrid->addWidget(eiEdit, 1, 3);
    amountGrid->addWidget(cppExemptCheck, 2, 1);
    amountGrid->addWidget(eiExemptCheck, 2, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    auto* close = new QPushButton(tr("Close"), this);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(person);
    layout->addWidget(amounts);
    layout->addLayout(buttons);

    // Nothing can be typed or saved until an employee is chosen. The company, employee, property
    // and year controls and the print button are not in this group and stay usable.
    for (QWidget* control : slipControls())
        control->setEnabled(false);

    // The lists report several kinds of events through one signal with a code; only a changed
    // selection matters here.
    connect(employeeBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnEmployeeChanged();
    });
    connect(companyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnCompanyChanged();
    });
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            Load();
    });
    // textChanged also fires for setText and for each keystroke, so typing 2023 into an empty
    // field loads for 2, 20, 202 and 2023. The flag holds loading back until OnInitDialog has
    // filled the lists.
    connect(yearEdit, &QLineEdit::textChanged, this, [this] {
        if (m_opened)
            Load();
    });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSaveT4(); });
    connect(printButton, &QPushButton::clicked, this, [this] { OnPrintT4s(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// The controls that depend on a chosen employee, shared by the constructor, which disables them,
// and OnEmployeeChanged, which switches them. A new slip field belongs here too, or it stays
// enabled without an employee.
std::vector<QWidget*> CT4SlipsDlg::slipControls() const
{
    return {firstNameEdit, lastNameEdit, initialEdit, address1Edit, address2Edit, cityEdit, provinceBox, postalEdit,
            sinEdit,       incomeEdit,   taxEdit,     cppEdit,      eiEdit,       cppExemptCheck, eiExemptCheck,
            saveButton};
}

bool CT4SlipsDlg::OnInitDialog()
{
    // The current company has to be selected before OnCompanyChanged runs, since that reads the
    // company box to restrict the employee list.
    companyBox->SetData(m_db, true);
    companyBox->SetCurSelData(GetCurrentCompany(m_db), 0);
    OnCompanyChanged();

    propertyBox->SetData(m_db, true);
    propertyBox->InsertAllRow(tr("[All Properties]"));
    // The dialog opens with no property selected, not even the row for all properties.
    propertyBox->setCurrentIndex(-1);

    countryBox->SetData(m_db);
    countryBox->SetCurSelData(kCanada, 0);
    // The provinces must be in the list before an employee or a saved slip can select one by its
    // id.
    provinceBox->setData(kCanada, m_db);

    yearEdit->SetType(CParsedEdit::TenChars);
    sinEdit->SetType(CParsedEdit::NineChars);
    postalEdit->SetType(CParsedEdit::PostalCode);
    for (CParsedEdit* amount : {incomeEdit, taxEdit, cppEdit, eiEdit})
        amount->SetType(CParsedEdit::Amount);

    // Set before the year text, so that setting it triggers a Load with the lists ready. The year
    // starts as the last complete one: opened during 2024, the dialog shows 2023.
    m_opened = true;
    yearEdit->setText(QString::number(QDate::currentDate().year() - 1));
    return ht::Dialog::OnInitDialog();
}

// Copies the employee's record into the slip controls, replacing what was typed there. Without a
// current employee the cast gives null; the controls are then disabled and keep their old
// contents.
void CT4SlipsDlg::OnEmployeeChanged()
{
    auto* employee = dynamic_cast<EMPLOYEE*>(employeeBox->GetCurData());
    for (QWidget* control : slipControls())
        control->setEnabled(employee != nullptr);
    if (!employee)
        return;
    firstNameEdit->setText(employee->first_name);
    lastNameEdit->setText(employee->GetName());
    initialEdit->setText(employee->middle_initial);
    address1Edit->setText(employee->address1);
    address2Edit->setText(employee->address2);
    cityEdit->setText(employee->city);
    provinceBox->SetCurSelData(employee->province, 0);
    postalEdit->setText(employee->postal);
    sinEdit->setText(employee->sin);
    cppExemptCheck->setChecked(employee->cpp_exempt);
    eiExemptCheck->setChecked(employee->ei_exempt);
    // Must come after the copying: a saved slip then overwrites the record's details, so that the
    // user sees the slip as it was saved.
    Load();
}

// Refills the employee list with the people of the chosen company, then reloads, because the
// company is also part of the slip's choice.
void CT4SlipsDlg::OnCompanyChanged()
{
    // The same company again keeps the list (and its choice) as it is.
    std::map<QString, QString> restrictions{{QStringLiteral("companyid"), QString::number(companyBox->GetData())}};
    employeeBox->SetData(m_db, restrictions, false);
    Load();
}

// Collects the four values that identify a slip, so that the search for a saved slip and the
// payroll sums work from the same choice. The year stays as typed text.
payroll::T4SlipSelection CT4SlipsDlg::choice() const
{
    payroll::T4SlipSelection c;
    c.yearText = yearEdit->text();
    c.employeeId = employeeBox->GetData();
    c.propertyId = propertyBox->GetData();
    c.companyId = companyBox->GetData();
    return c;
}

// Shows the slip for the current choice, preferring a saved one. It does not save first, so
// amounts typed and not yet saved are replaced.
void CT4SlipsDlg::Load()
{
    // Year text that is not a whole number becomes 0 for the highlighting below, while the queries
    // receive the text itself.
    const payroll::T4SlipSelection c = choice();
    // Red marks the employees whose slip of this year is saved already.
    const int year = c.yearText.toInt();
    // The loop goes by reference because the year has to reach the box's own items; Recolor comes
    // after it so that it works with the new year.
    for (EMPLOYEE& employee : employeeBox->m_Items)
        employee.highlightYear = year;
    employeeBox->Recolor();

    // A saved slip ends the method here, so payroll sums never replace amounts that were saved by
    // hand.
    if (const std::optional<payroll::SavedT4Slip> saved = payroll::loadSavedT4Slip(*m_db, c)) {
        showSaved(*saved);
        return;
    }
    previouslySavedLabel->hide();
    // When no sums come back, a default T4Sums takes their place, so the edits do not keep the
    // previous choice's amounts. Only the four amounts are set here; names, address and exemptions
    // stay as they are.
    const payroll::T4Sums sums = payroll::sumT4Amounts(*m_db, c).value_or(payroll::T4Sums{});
    incomeEdit->SetWindowTextNum(sums.income, 2);
    taxEdit->SetWindowTextNum(sums.tax, 2);
    eiEdit->SetWindowTextNum(sums.ei, 2);
    cppEdit->SetWindowTextNum(sums.cpp, 2);
}

// Fills the controls from the saved slip, not from the employee's record. The amounts are set as
// the text they were loaded with, whereas Load formats summed amounts to two decimals.
void CT4SlipsDlg::showSaved(const payroll::SavedT4Slip& saved)
{
    const payroll::T4SlipFields& f = saved.fields;
    previouslySavedLabel->show();
    firstNameEdit->setText(f.firstName);
    lastNameEdit->setText(f.lastName);
    initialEdit->setText(f.initial);
    address1Edit->setText(f.address1);
    address2Edit->setText(f.address2);
    cityEdit->setText(f.city);
    provinceBox->SetCurSelData(f.province, 0);
    postalEdit->setText(f.postal);
    sinEdit->setText(f.sin);
    incomeEdit->setText(saved.income);
    taxEdit->setText(saved.tax);
    cppEdit->setText(saved.cpp);
    eiEdit->setText(saved.ei);
    cppExemptCheck->setChecked(f.cppExempt);
    eiExemptCheck->setChecked(f.eiExempt);
    // The property of the saved slip replaces the one selected, so a later save writes the slip
    // with that property unless the user picks another.
    propertyBox->SetCurSelData(f.propertyId, 0);
}

// Builds the slip from what the controls show, so corrections made by the user are saved in the
// slip; the employee's record is not changed here. The user is told the outcome in each case, and
// false means that no slip was saved.
bool CT4SlipsDlg::OnSaveT4()
{
    const auto tell = [this](const QString& text, ht::PromptIcon icon) {
        ht::PromptService::show(text, ht::PromptButtons::Ok, icon, this);
    };
    payroll::T4SlipFields slip;
    slip.employeeId = employeeBox->GetData();
    // A company chosen after the employee leaves the list without a choice.
    if (slip.employeeId < 0) {
        tell(tr("Please choose the employee of the T4."), ht::PromptIcon::Warning);
        return false;
    }
    slip.year = int(yearEdit->GetWindowTextNum());
    slip.firstName = firstNameEdit->text();
    slip.initial = initialEdit->text();
    slip.lastName = lastNameEdit->text();
    slip.sin = sinEdit->text();
    slip.address1 = address1Edit->text();
    slip.address2 = address2Edit->text();
    slip.city = cityEdit->text();
    slip.postal = postalEdit->text();
    // Without a chosen province the slip gets -1.
    slip.province = selectedValue(provinceBox);
    slip.cppExempt = cppExemptCheck->isChecked();
    slip.eiExempt = eiExemptCheck->isChecked();
    slip.income = incomeEdit->GetWindowTextNum();
    slip.tax = taxEdit->GetWindowTextNum();
    slip.ei = eiEdit->GetWindowTextNum();
    slip.cpp = cppEdit->GetWindowTextNum();
    slip.companyId = companyBox->GetData();
    slip.propertyId = propertyBox->GetData();

    QString error;
    if (!payroll::saveT4Slip(*m_db, slip, &error)) {
        // Both texts go into one arg call, so a "%2" in the last name is not mistaken for the
        // place of the error.
        tell(tr("The T4 for %1 could not be saved: %2").arg(slip.lastName, error), ht::PromptIcon::Warning);
        return false;
    }
    tell(tr("T4 for ") + slip.lastName + tr(" saved successfully."), ht::PromptIcon::None);
    return true;
}

// The chosen employee is not passed on, so it does not narrow the run. A year text that is not a
// number is passed as 0.
void CT4SlipsDlg::OnPrintT4s()
{
    // The run lists the slips saved for the year, company and property chosen
    // here, on this editor's session; what this editor shows stays as it is.
    payroll::printAndSubmitT4s(*m_db, this, companyBox->GetData(), yearEdit->text().toInt(), propertyBox->GetData());
}
