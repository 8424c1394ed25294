/*
 * Edits one payroll cheque: choosing an employee or loading a payment fills m_entry, showEntry
 * puts it on screen, and readFields brings typed amounts back before they are used or posted. A
 * changed amount goes through UpdateTotals, which either computes the net directly or, with Use
 * Defaults on, starts a timer that leads to CalculateDeductions. m_showing marks changes made by
 * the code, so that they do not count as typing. m_snapshot keeps the entry as it was started or
 * loaded, and posting receives both. SavePrompt guards the ways of leaving an entry other than
 * deletion.
 */
#include "modules/Payroll/editor/payrol_entry_dlg.h"

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/lookups.h"
#include "core/accounting/posting_dates.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/people/payroll_labels.h"
#include "core/reports/reports_exports.h"
#include "core/records/sql_statement.h"
#include "core/util/month_arithmetic.h"
#include "core/text/number.h"
#include "modules/Payroll/pay_lines.h"
#include "modules/Payroll/payroll_calculator.h"
#include "modules/Payroll/payroll_entry_inputs.h"
#include "modules/Payroll/payroll_entry_load.h"
#include "modules/Payroll/payroll_posting.h"
#include "modules/Payroll/property_split.h"
#include "modules/Payroll/statutory_holiday_pay.h"
#include "platform/data_exchange.h"
#include "core/ui/ddx_number.h"
#include "platform/prompt_service.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

constexpr unsigned long kAmountType = CParsedEdit::Amount | CParsedEdit::KeepText;

QString twoDecimals(double value) { return CNumber::toString(value, 2); }

QLineEdit* shownEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

COleDateTime dayOf(const ht::DateEdit* edit) { return COleDateTime::fromDate(edit->date()); }

QString shortDate(const COleDateTime& date)
{
    // An invalid date and the zero date both give an empty text, so the field stays blank instead
    // of showing the day that zero stands for.
    if (date.GetStatus() != COleDateTime::valid || date.m_dt == 0.0)
        return QString();
    return date.toDate().toString(ht::shortDatePattern(QLatin1Char('/')));
}

void tell(QWidget* parent, const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, parent);
}

}  // namespace

// Builds the controls, lays them out, connects them and sets an empty starting state. The employee
// and cash account lists stay unfilled until OnInitDialog, which first checks that there is a
// company.
CPayrolEntryDlg::CPayrolEntryDlg(DBPERM* session, QWidget* parent)
    : CModelessDialog(parent, QStringLiteral("Payroll Entry")), printMenu(new QMenu(this)), companyLabel(new QLabel(this)), employeeBox(new CDBCBox<EMPLOYEE>(this)),
      payToEdit(new QPlainTextEdit(this)), chequeEdit(new QLineEdit(this)), dateEdit(new ht::DateEdit(this)),
      netEdit(shownEdit(this)), cashAccountBox(new CDBCBox<CHARTOFACCOUNTS>(this)), lastPaymentEdit(shownEdit(this)),
      periodEndEdit(new ht::DateEdit(this)), grossEdit(shownEdit(this)), hoursAvailableEdit(shownEdit(this)),
      payAvailableEdit(shownEdit(this)), useDefaultsCheck(new QCheckBox(tr("Use Defaults"), this)),
      splitButton(new QPushButton(tr("Split Properties"), this)), saveButton(new QPushButton(tr("&Save"), this)),
      closeButton(new QPushButton(tr("&Close"), this)), m_pDB(session)
{
    setObjectName(QStringLiteral("CPayrolEntryDlg"));
    setWindowTitle(tr("Payroll Entry"));

    tools = ht::makeRecordToolBar(this, QSize(32, 31));
    printChequeAction = printMenu->addAction(tr("Print &Cheque"));

    // Makes an amount edit and pairs it with its member of the entry. showEntry and readFields
    // walk these pairs, so a field created here is shown and read back without further code; a
    // null member leaves the edit out of both.
    const auto amount = [this](double CPayrollEntry::*field) {
        auto* edit = new CParsedEdit(this);
        edit->SetType(kAmountType);
        if (field)
            m_amountFields.emplace_back(edit, field);
        return edit;
    };
    salaryEdit = amount(&CPayrollEntry::salary);
    salary2Edit = amount(&CPayrollEntry::salary2);
    salary3Edit = amount(&CPayrollEntry::salary3);
    salary4Edit = amount(&CPayrollEntry::salary4);
    regHoursEdit = amount(&CPayrollEntry::reg_hours);
    overtimeHoursEdit = amount(&CPayrollEntry::overtime_hours);
    taxBenefitsEdit = amount(&CPayrollEntry::tax_benefits);
    for (double CPayrollEntry::*field : {&CPayrollEntry::deduction1, &CPayrollEntry::deduction2,
                                         &CPayrollEntry::deduction3, &CPayrollEntry::deduction4,
                                         &CPayrollEntry::deduction5})
        deductionEdits.push_back(amount(field));
    fedTaxesEdit = amount(&CPayrollEntry::fed_taxes);
    provTaxesEdit = amount(&CPayrollEntry::prov_taxes);
    eiEdit = amount(&CPayrollEntry::ei);
    cppEdit = amount(&CPayrollEntry::cpp);
    rrspEdit = amount(&CPayrollEntry::rrsp);
    mbonEdit = amount(&CPayrollEntry::mbon);
    prescribedEdit = amount(&CPayrollEntry::prescribed);
    childcareEdit = amount(&CPayrollEntry::childcare);
    addTaxEdit = amount(&CPayrollEntry::add_tax);
    labFedEdit = amount(&CPayrollEntry::lab_fed);
    labProvEdit = amount(&CPayrollEntry::lab_prov);
    fedMedicalEdit = amount(&CPayrollEntry::fed_medical);
    alimonyEdit = amount(&CPayrollEntry::alimony_garnish);
    unionDuesEdit = amount(&CPayrollEntry::union_dues);
    cppYtdEdit = amount(&CPayrollEntry::cpp_ytd);
    eiYtdEdit = amount(&CPayrollEntry::ei_ytd);
    vacationHoursEdit = amount(&CPayrollEntry::vacation_hours);
    vacationPayEdit = amount(&CPayrollEntry::vacation_pay);
    // Not paired with the entry: CalculateDeductions writes this figure for display, and
    // readFields does not pick it up.
    statHolidayEdit = amount(nullptr);
    holidayHoursCheck = new QCheckBox(tr("Holiday Hours"), this);
    holidayPayCheck = new QCheckBox(tr("Holiday Pay"), this);
    statHolidayCheck = new QCheckBox(tr("Stat Hday"), this);
    payToEdit->setReadOnly(true);
    payToEdit->setMaximumHeight(90);
    for (ht::DateEdit* picker : {dateEdit, periodEndEdit})
        picker->setCalendarPopup(true);

    // Layout: the cheque at the top, the pay and its deductions below.
    const auto caption = [this](const QString& text) { return new QLabel(text, this); };
    // Collects the captions in the order of creation, and applyLabels matches them by position:
    // salaries 2 to 4 first, then deductions 1 to 5. Creating a renamable caption elsewhere in
    // that order would shift the names of those after it.
    const auto renamable = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        renamableCaptions.push_back(label);
        return label;
    };

    auto* cheque = new QGridLayout;
    cheque->addWidget(companyLabel, 0, 0, 1, 4);
    cheque->addWidget(employeeBox, 1, 0, 1, 2);
    cheque->addWidget(caption(tr("Check #")), 1, 2);
    cheque->addWidget(chequeEdit, 1, 3);
    cheque->addWidget(caption(tr("Pay to the Order of")), 2, 0, Qt::AlignTop);
    cheque->addWidget(payToEdit, 2, 1, 3, 1);
    cheque->addWidget(caption(tr("Date")), 2, 2);
    cheque->addWidget(dateEdit, 2, 3);
    cheque->addWidget(caption(tr("$")), 3, 2);
    cheque->addWidget(netEdit, 3, 3);
    cheque->addWidget(caption(tr("Cash Account")), 4, 2);
    cheque->addWidget(cashAccountBox, 4, 3);
    cheque->addWidget(caption(tr("Last Payment")), 5, 0);
    cheque->addWidget(lastPaymentEdit, 5, 1);
    cheque->addWidget(caption(tr("Pay Period End")), 5, 2);
    cheque->addWidget(periodEndEdit, 5, 3);
    cheque->setColumnStretch(1, 2);
    cheque->setColumnStretch(3, 1);

    auto* salaryBox = new CTGroupBox(tr("Salary"), this);
    auto* salaries = new QGridLayout(salaryBox);
    salaries->addWidget(caption(tr("Salary $")), 0, 0);
    salaries->addWidget(salaryEdit, 0, 1);
    salaries->addWidget(renamable(tr("Salary 2 $")), 1, 0);
    salaries->addWidget(salary2Edit, 1, 1);
    salaries->addWidget(renamable(tr("Salary 3 $")), 2, 0);
    salaries->addWidget(salary3Edit, 2, 1);
    salaries->addWidget(renamable(tr("Salary 4 $")), 3, 0);
    salaries->addWidget(salary4Edit, 3, 1);
    salaries->addWidget(caption(tr("Regular")), 4, 0);
    salaries->addWidget(regHoursEdit, 4, 1);
    salaries->addWidget(caption(tr("Overtime")), 5, 0);
    salaries->addWidget(overtimeHoursEdit, 5, 1);
    salaries->addWidget(caption(tr("Taxable Benefits")), 6, 0);
    salaries->addWidget(taxBenefitsEdit, 6, 1);
    salaries->addWidget(caption(tr("Gross Pay")), 8, 0);
    salaries->addWidget(grossEdit, 8, 1);

    auto* taxes = new QGridLayout;
    for (int d = 0; d < 5; ++d) {
        taxes->addWidget(renamable(tr("Deduction %1").arg(d + 1)), d, 0);
        taxes->addWidget(deductionEdits[size_t(d)], d, 1);
    }
    const std::pair<const char*, CParsedEdit*> taxRows[] = {
        {"Federal Taxes", fedTaxesEdit}, {"Provincial Taxes", provTaxesEdit}, {"EI", eiEdit},
        {"CPP", cppEdit},                {"CPP YTD", cppYtdEdit},             {"EI YTD", eiYtdEdit}};
    // Continues below the five deduction rows, 0 to 4, in the same grid.
    int row = 5;
    for (const auto& [text, edit] : taxRows) {
        taxes->addWidget(caption(tr(text)), row, 0);
        taxes->addWidget(edit, row++, 1);
    }

    auto* otherBox = new CTGroupBox(tr("Other Deductions"), this);
    auto* others = new QGridLayout(otherBox);
    const std::pair<const char*, CParsedEdit*> otherRows[] = {
        {"RSP (F)", rrspEdit},
        {"MB/ON (Y)", mbonEdit},
        {" Pres. Zone (HD)", prescribedEdit},
        {"Childcare (F1)", childcareEdit},
        {"Add. Tax", addTaxEdit},
        {"Fed Lab Spon (LCF)", labFedEdit},
        {"Prov Lab Spon (LCP)", labProvEdit},
        {"Fed Medical (K3)", fedMedicalEdit},
        {"Alimony Garn (F2)", alimonyEdit},
        {"Union Dues (U1)", unionDuesEdit}};
    row = 0;
    for (const auto& [text, edit] : otherRows) {
        others->addWidget(caption(tr(text)), row, 0);
        others->addWidget(edit, row++, 1);
    }

    auto* holidays = new QGridLayout;
    holidays->addWidget(holidayHoursCheck, 0, 0);
    holidays->addWidget(vacationHoursEdit, 0, 1);
    holidays->addWidget(caption(tr("Hours Available")), 0, 2);
    holidays->addWidget(hoursAvailableEdit, 0, 3);
    holidays->addWidget(holidayPayCheck, 1, 0);
    holidays->addWidget(vacationPayEdit, 1, 1);
    holidays->addWidget(caption(tr("Pay Available")), 1, 2);
    holidays->addWidget(payAvailableEdit, 1, 3);
    holidays->addWidget(statHolidayCheck, 2, 0);
    holidays->addWidget(statHolidayEdit, 2, 1);

    auto* pay = new QHBoxLayout;
    pay->addWidget(salaryBox);
    pay->addLayout(taxes);
    pay->addWidget(otherBox);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(useDefaultsCheck);
    buttons->addWidget(splitButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(tools.bar);
    layout->addLayout(cheque);
    layout->addLayout(pay);
    layout->addLayout(holidays);
    layout->addLayout(buttons);

    // Every amount a calculation reads: a change recomputes the totals.
    for (CParsedEdit* edit : {regHoursEdit, salaryEdit, salary2Edit, salary3Edit, salary4Edit, taxBenefitsEdit,
                              overtimeHoursEdit, fedTaxesEdit, provTaxesEdit, eiEdit, cppEdit, rrspEdit, mbonEdit,
                              prescribedEdit, childcareEdit, addTaxEdit, labFedEdit, labProvEdit, fedMedicalEdit,
                              alimonyEdit, unionDuesEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateTotals(); });
    for (CParsedEdit* edit : deductionEdits)
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateTotals(); });

    // Single shot, and started afresh by each change in UpdateTotals: typing several digits leads
    // to one calculator run, kCalculationDelayMs after the last of them.
    m_calculationTimer.setSingleShot(true);
    m_calculationTimer.setInterval(kCalculationDelayMs);
    connect(&m_calculationTimer, &QTimer::timeout, this, [this] { CalculateDeductions(); });

    connect(employeeBox, &CDBList::notification, this, [this](int code) {
        // A list of one selects its employee by itself: that is a choice too.
        if (code == CDBList::CBN_SELCHANGE
            || (code == CDBList::CBN_EDITCHANGE && employeeBox->currentIndex() >= 0
                && employeeBox->GetData() != m_entry.ID))
            OnEmployeeSelected();
    });
    // The clicked signal comes from the user only, not from setChecked. Code that sets the box
    // must therefore call OnUseDefaults itself, as NewEntry and LoadEntry do.
    connect(useDefaultsCheck, &QCheckBox::clicked, this, [this] { OnUseDefaults(); });
    for (const auto& [box, edit] : {std::pair<QCheckBox*, CParsedEdit*>{holidayHoursCheck, vacationHoursEdit},
                                    {holidayPayCheck, vacationPayEdit},
                                    {statHolidayCheck, statHolidayEdit}})
        connect(box, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    connect(splitButton, &QPushButton::clicked, this, [this] { OnSplitProperties(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(tools.saveAction, &QAction::triggered, this, [this] { OnSave(); });
    connect(tools.newAction, &QAction::triggered, this, [this] { OnNewEntry(); });
    connect(tools.openAction, &QAction::triggered, this, [this] { OnOpenEntry(); });
    connect(tools.printAction, &QAction::triggered, this, [this] { OnPrintMenu(); });
    connect(printChequeAction, &QAction::triggered, this, [this] { OnPrintCheque(); });
    connect(tools.deleteAction, &QAction::triggered, this, [this] { OnDeleteEntry(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });

    // These restrictions filter both lists and are given to the entry; company() reads the company
    // back from them, so the whole editor stays on the company that was current when it was built.
    m_restrictions[QStringLiteral("companyid")] = QString::number(GetCurrentCompany(m_pDB));
    m_restrictions[QStringLiteral("isactive")] = QStringLiteral("1");
    m_entry.SetRestrictions(m_restrictions);
    m_entry.reset();
    m_snapshot.Copy(&m_entry);
    dateEdit->setDate(QDate::currentDate());
    periodEndEdit->setDate(QDate::currentDate());
    useDefaultsCheck->setChecked(true);
    holidayHoursCheck->setChecked(false);
    holidayPayCheck->setChecked(false);
    statHolidayCheck->setChecked(false);
    // The boxes start unchecked, so setChecked(false) changes nothing and toggled is not emitted.
    // Without this call the holiday edits would stay enabled beside unchecked boxes.
    enableHolidayEdits();
    statHolidayEdit->setEnabled(false);
    resize(900, 640);
}

CPayrolEntryDlg::~CPayrolEntryDlg()
{
    // Hiding the window as it goes moves the focus, and the employee list
    // would report a choice to an editor whose entry is already gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// Loads the company's default accounts, fills the lists and starts an empty entry, or loads the
// payment asked for. Returns false, with the closing queued, when there is no usable company.
bool CPayrolEntryDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    const int openedOn = company();
    m_defaults = openedOn > 0 && m_pDB ? payroll::PayrollDefaultAccounts::load(*m_pDB, openedOn)
                                       : payroll::PayrollDefaultAccounts();
    // A company whose row is gone is none; one whose name is empty is still the company.
    if (openedOn < 1 || !m_defaults.found) {
        tell(this, QStringLiteral("You must select an accounting company first."));
        // The window is being shown: it goes once that is done.
        QMetaObject::invokeMethod(this, [this] { EndDialog(IDCANCEL); }, Qt::QueuedConnection);
        return false;
    }
    // The lists must be filled before LoadEntry runs, because it looks up the payment's employee
    // among the items of employeeBox.
    cashAccountBox->SetData(m_pDB, m_restrictions, false);
    employeeBox->SetData(m_pDB, m_restrictions, false);
    companyLabel->setText(QStringLiteral("Company Name: ") + m_defaults.companyName);
    cashAccountBox->SetCurSelData(m_defaults.bankId, 0);
    applyLabels();
    employeeBox->setFocus();
    // The number set before opening is a payment's.
    const int payment = m_nEntryNumber;
    // NewEntry sets m_nEntryNumber to 0, so the number had to be copied before this call. Opened
    // for one payment, the editor also sets m_onePayment, and a successful save then closes the
    // window.
    NewEntry();
    if (payment > 0) {
        LoadEntry(payment);
        m_onePayment = true;
    }
    return true;
}

void CPayrolEntryDlg::applyLabels()
{
    // A field the database does not rename keeps its caption ("Salary 2 $").
    const QStringList defaults = ht::payrollLabels(nullptr);
    const QStringList labels = ht::payrollLabels(m_pDB);
    // Compares by position and stops at the shorter of the two lists, so surplus captions or
    // labels are left alone.
    for (size_t i = 0; i < renamableCaptions.size() && qsizetype(i) < labels.size(); ++i)
        if (labels.at(qsizetype(i)) != defaults.value(qsizetype(i)))
            renamableCaptions[i]->setText(labels.at(qsizetype(i)));
}

// Needs both a row in the list and an entry filled from an employee. The list alone is not enough:
// it can already point at someone whose fields are not yet in m_entry, and the pay rates come from
// there.
bool CPayrolEntryDlg::employeeSelected() const
{
    return employeeBox->currentIndex() >= 0 && employeeBox->GetCurData() != nullptr && m_entry.ID > 0;
}

int CPayrolEntryDlg::company() const
{
    const auto found = m_restrictions.find(QStringLiteral("companyid"));
    return found == m_restrictions.end() ? -1 : CNumber::parseInt(found->second);
}

void CPayrolEntryDlg::enableHolidayEdits()
{
    vacationHoursEdit->setEnabled(holidayHoursCheck->isChecked());
    vacationPayEdit->setEnabled(holidayPayCheck->isChecked());
}

// Starts a pay run for the employee chosen in the list. An entry already begun for someone else is
// offered for saving first; then the employee's fields are copied into a fresh entry, adjusted for
// a new pay, and shown. With no employee found, the entry is left empty.
void CPayrolEntryDlg::OnEmployeeSelected()
{
    const int chosen = employeeBox->currentIndex() >= 0 ? employeeBox->GetData() : -1;
    // The same employee again: the pay on screen stays as it is.
    if (chosen > 0 && chosen == m_entry.ID)
        return;
    if (chosen > 0 && m_entry.ID > 0) {
        // Taken before the prompt, because SavePrompt may end in NewEntry, which resets m_entry
        // and its ID.
        const int previous = m_entry.ID;
        if (SavePrompt() != Prompted::Cleared) {
            // The entry on screen stays, and with it its employee.
            employeeBox->SetCurSelData(previous, 0);
            return;
        }
        // NewEntry has set the list to no selection, so the choice that started all this is made
        // again.
        employeeBox->SetCurSelData(chosen, 0);
    }
    const auto* employee = dynamic_cast<const EMPLOYEE*>(employeeBox->GetCurData());
    // Read from the date edits before the reset, so that the dates on screen carry over to the new
    // employee's entry.
    const COleDateTime paymentDate = dayOf(dateEdit);
    const COleDateTime endDate = dayOf(periodEndEdit);
    m_entry.SetRestrictions(m_restrictions);
    m_entry.reset();
    if (employee) {
        m_entry.Copy(employee);
        // Within this editor ID is the employee's number, also for a loaded payment; the payment
        // itself is known by payment_id.
        m_entry.employee_id = m_entry.ID;
    }
    m_entry.payment_date = paymentDate;
    m_entry.end_date = endDate;
    // Comes after the employee is copied, since the copy could otherwise overwrite the accounts
    // set here.
    m_defaults.ApplyDefaultAccounts(m_entry);
    // In an entry the vacation fields are what this pay takes; the bank is shown apart.
    const double bankHours = m_entry.vacation_hours;
    const double bankPay = m_entry.vacation_pay;
    m_entry.vacation_hours = 0.0;
    m_entry.vacation_pay = 0.0;
    // Brings the year-to-date figures up by the entry's own cpp_calc and ei_calc: a cpp_ytd of
    // 1200.00 with a cpp_calc of 85.50 starts the pay run at 1285.50. Running this twice on one
    // entry would count them twice.
    m_entry.cpp_ytd += m_entry.cpp_calc;
    m_entry.ei_ytd += m_entry.ei_calc;
    if (employee) {
        // Empty parts are left out together with their line end or separator, so a missing second
        // address line leaves no gap on the cheque.
        QString address;
        if (!m_entry.address1.isEmpty())
            address += m_entry.address1 + QStringLiteral("\r\n");
        if (!m_entry.address2.isEmpty())
            address += m_entry.address2 + QStringLiteral("\r\n");
        if (!m_entry.city.isEmpty())
            address += m_entry.city + QStringLiteral(", ");
        if (m_entry.province != 0)
            address += GetProvince2(m_pDB, m_entry.province) + QLatin1Char(' ');
        if (!m_entry.postal.isEmpty())
            address += m_entry.postal.toUpper();
        m_entry.payee_address = address;
    }
    // The employee's standing split by building is the starting split of the pay run. It is
    // cleared first, so that an employee without one does not inherit the previous employee's.
    m_split.clear();
    if (employee) {
        CResultSet result = m_pDB->MakeResultSet(
            ht::sql("SELECT e.buildingid, e.percent FROM employee_building_split e where e.employee_id=?", m_entry.ID));
        while (const CRow row = result.GetNextRow())
            m_split[row(0).intVal()] = row(1).doubleVal();
    }
    // The snapshot stays as the entry was started: a new pay run has taken nothing yet.
    showEntry();
    lastPaymentEdit->setText(shortDate(m_entry.last_payment));
    hoursAvailableEdit->setText(employee ? twoDecimals(bankHours) : QString());
    payAvailableEdit->setText(employee ? twoDecimals(bankPay) : QString());
}

void CPayrolEntryDlg::showPayTo()
{
    if (m_entry.ID <= 0) {
        payToEdit->clear();
        return;
    }
    // A pay run read back holds the payee's whole name; an employee's is in two parts.
    const QString name = m_entry.payment_id > 0 ? m_entry.name : m_entry.first_name + QLatin1Char(' ') + m_entry.name;
    payToEdit->setPlainText(name + QStringLiteral("\r\n") + m_entry.payee_address);
}

void CPayrolEntryDlg::showEntry()
{
    // Each text set below emits textChanged. Without the flag UpdateTotals would run on a
    // half-filled screen, and with Use Defaults off its readFields would copy old texts over the
    // amounts in m_entry that are still waiting to be shown.
    m_showing = true;
    CDataExchange::Run(this, false, [this](CDataExchange* dx) {
        for (const auto& [edit, field] : m_amountFields)
            DDX_TextNMB(dx, edit, m_entry.*field);
    });
    dateEdit->setDate(m_entry.payment_date.toDate());
    periodEndEdit->setDate(m_entry.end_date.toDate());
    // Half a cent is the limit for a real amount: 0.004 leaves the box unchecked, while 0.01 or a
    // negative 8.00 checks it.
    holidayHoursCheck->setChecked(std::abs(m_entry.vacation_hours) > 0.005);
    holidayPayCheck->setChecked(std::abs(m_entry.vacation_pay) > 0.005);
    enableHolidayEdits();
    showPayTo();
    m_showing = false;
    // One pass over the finished screen replaces those held back while the flag was set.
    UpdateTotals();
}

// Copies the screen into m_entry and returns whether the amounts could be read. The dates are
// taken over in either case, so after a false result the entry may be partly updated and must not
// be posted.
bool CPayrolEntryDlg::readFields()
{
    const bool read = CDataExchange::Run(this, true, [this](CDataExchange* dx) {
        for (const auto& [edit, field] : m_amountFields)
            DDX_TextNMB(dx, edit, m_entry.*field);
    });
    m_entry.payment_date = dayOf(dateEdit);
    m_entry.end_date = dayOf(periodEndEdit);
    return read;
}

// Recomputes the gross at once, then the net in one of two ways. With Use Defaults on, the
// deductions are marked as out of date and the calculator is scheduled; with it off, the net
// follows directly from the typed deductions.
void CPayrolEntryDlg::UpdateTotals()
{
    if (m_showing)
        return;
    const double salaries = salaryEdit->GetWindowTextNum() + salary2Edit->GetWindowTextNum()
        + salary3Edit->GetWindowTextNum() + salary4Edit->GetWindowTextNum();
    if (!employeeSelected()) {
        grossEdit->clear();
        return;
    }
    // Salary 500, 40 regular hours at 20 and 2 overtime hours at 30 give 1360. The rates come from
    // the entry, not from the screen, and taxable benefits are not counted in.
    const double gross = salaries + regHoursEdit->GetWindowTextNum() * m_entry.reg_rate
        + overtimeHoursEdit->GetWindowTextNum() * m_entry.overtime_rate;
    grossEdit->setText(twoDecimals(gross));
    m_calculationTimer.stop();
    // The net on screen stays as it was until the calculator answers. Clearing the flag now keeps
    // SaveEntry from taking the earlier deductions as valid for the changed pay.
    if (useDefaultsCheck->isChecked()) {
        m_deductionsCalculated = false;
        m_calculationTimer.start();
        return;
    }
    if (readFields())
        netEdit->setText(twoDecimals(payroll::netPay(m_entry)));
}

// Runs the calculator on the amounts on screen and fills in taxes, EI, CPP and net. The timer
// calls it after typing, and SaveEntry when a calculation is still due. The flag goes down first
// and up only after success, so an early return leaves the pay marked as not calculated.
void CPayrolEntryDlg::CalculateDeductions()
{
    m_calculationTimer.stop();
    m_deductionsCalculated = false;
    if (!readFields() || !employeeSelected())
        return;
    // Done before the calculator is run, so the statutory holiday figure appears even when the
    // calculator fails.
    statHolidayEdit->setText(twoDecimals(payroll::StatutoryHolidayPay(m_pDB, payroll::holidayPayInputOf(m_entry))));
    payroll::PayrollCalculator calculator;
    payroll::CalculatorAmounts amounts;
    if (!calculator.calculate(payroll::calculatorInputOf(m_entry), amounts, this))
        return;
    m_deductionsCalculated = true;
    // Setting these texts would otherwise reach UpdateTotals, which would clear
    // m_deductionsCalculated and start the timer again, and the calculator would keep running over
    // its own results.
    m_showing = true;
    fedTaxesEdit->setText(twoDecimals(amounts.federalTax));
    provTaxesEdit->setText(twoDecimals(amounts.provincialTax));
    eiEdit->setText(twoDecimals(amounts.ei));
    cppEdit->setText(twoDecimals(amounts.cpp));
    netEdit->setText(twoDecimals(amounts.net));
    m_showing = false;
    // The results are only on screen so far; reading them back puts them into m_entry, from which
    // SaveEntry posts.
    readFields();
}

// Brings the fields in line with the Use Defaults box. Turning it on schedules a calculation when
// an employee is chosen; turning it off cancels a waiting one and leaves the amounts as they
// stand, to be edited by hand.
void CPayrolEntryDlg::OnUseDefaults()
{
    m_calculationTimer.stop();
    const bool automatic = useDefaultsCheck->isChecked();
    if (automatic && employeeSelected()) {
        m_deductionsCalculated = false;
        m_calculationTimer.start();
    }
    // While the calculator is in charge these fields are locked. Salaries, hours, benefits and the
    // five numbered deductions are not in the list and stay open in both modes.
    for (QWidget* edit : std::initializer_list<QWidget*>{
             eiEdit, cppEdit, rrspEdit, mbonEdit, prescribedEdit, childcareEdit, addTaxEdit, labFedEdit, labProvEdit,
             fedMedicalEdit, alimonyEdit, unionDuesEdit, cppYtdEdit, eiYtdEdit, fedTaxesEdit, provTaxesEdit})
        edit->setEnabled(!automatic);
}

void CPayrolEntryDlg::OnSplitProperties()
{
    if (m_entry.ID <= 0)
        return;
    // The dialog works on a copy, so m_split changes only when a split is chosen.
    std::map<int, double> split = m_split;
    if (split.empty()) {
        // With no split of its own, the entry is offered the one from the employee's pay run with
        // the latest end date. If several runs share that date their rows are merged, and a
        // building met twice keeps the percentage read last. An employee without earlier runs gets
        // an empty split.
        CResultSet result = m_pDB->MakeResultSet(
            ht::sql("SELECT s.buildingid, s.percent FROM payroll_split s,payroll_entry p where p.employee_id=? and "
                    "s.payroll_id=p.payment_id AND p.end_date=(SELECT max(pp.end_date) FROM payroll_entry pp WHERE "
                    "pp.employee_id=?)",
                    m_entry.ID, m_entry.ID));
        while (const CRow row = result.GetNextRow())
            split[row(0).intVal()] = row(1).doubleVal();
    }
    if (payroll::choosePropertySplit(m_pDB, this, company(), split) == payroll::SplitChoice::Chosen)
        m_split = split;
}

// Reloads the list and puts the selection back by employee number, since a row's position may
// change when the list is read again.
void CPayrolEntryDlg::refreshEmployees()
{
    const int selected = employeeBox->currentIndex() >= 0 ? employeeBox->GetData() : -1;
    employeeBox->SetData(m_pDB, m_restrictions, true);
    if (selected > 0)
        employeeBox->SetCurSelData(selected, 0);
    else
        employeeBox->setCurrentIndex(-1);
}

// Resets the editor to an empty pay run with Use Defaults on. Only the two dates survive, so that
// several cheques can be entered one after another for the same period.
void CPayrolEntryDlg::NewEntry()
{
    m_calculationTimer.stop();
    m_split.clear();
    useDefaultsCheck->setChecked(true);
    // Both dates are read from the screen before reset clears the entry, and put back after it.
    const COleDateTime paymentDate = dayOf(dateEdit);
    const COleDateTime endDate = dayOf(periodEndEdit);
    m_entry.SetRestrictions(m_restrictions);
    m_entry.reset();
    m_defaults.ApplyDefaultAccounts(m_entry);
    m_entry.payment_date = paymentDate;
    m_entry.end_date = endDate;
    m_nEntryNumber = 0;
    chequeEdit->clear();
    // Taken once the default accounts and dates are in place, so that the snapshot of a new entry
    // equals the entry itself.
    m_snapshot.reset();
    m_snapshot.Copy(&m_entry);
    employeeBox->setCurrentIndex(-1);
    showEntry();
    // UpdateTotals, called from showEntry, clears the gross and returns early when no employee is
    // selected. The net and the other display fields do not belong to m_amountFields, so they have
    // to be cleared one by one here.
    netEdit->clear();
    lastPaymentEdit->clear();
    hoursAvailableEdit->clear();
    payAvailableEdit->clear();
    statHolidayEdit->clear();
    holidayHoursCheck->setChecked(false);
    holidayPayCheck->setChecked(false);
    enableHolidayEdits();
    // With no employee selected this starts no calculation; it only locks the deduction fields to
    // match the box.
    OnUseDefaults();
}

// Shows a stored payment for editing. It is read completely before the screen is touched; if it is
// not found, the user is told and gets an empty entry instead.
void CPayrolEntryDlg::LoadEntry(int paymentId)
{
    payroll::LoadedPayrollEntry loaded = payroll::loadPayrollEntry(*m_pDB, paymentId, employeeBox->m_Items, m_defaults);
    if (!loaded.found) {
        tell(this, payroll::noPayrollEntryMessage());
        NewEntry();
        return;
    }
    m_calculationTimer.stop();
    m_nEntryNumber = loaded.entryNumber;
    m_entry.Copy(&loaded.entry);
    m_split = loaded.split;
    // The entry is filled before the list is set: should the list report this selection,
    // OnEmployeeSelected finds the same ID and leaves the loaded pay alone.
    employeeBox->SetCurSelData(m_entry.ID, 0);
    chequeEdit->setText(loaded.chequeNumber);
    // A stored payment keeps the deductions it was posted with. The box must be unchecked before
    // showEntry, whose UpdateTotals would otherwise schedule the calculator and replace them.
    useDefaultsCheck->setChecked(false);
    m_snapshot.reset();
    // Here the snapshot holds the payment as stored, so that posting can compare the edited entry
    // with what was posted before.
    m_snapshot.Copy(&m_entry);
    showEntry();
    lastPaymentEdit->setText(shortDate(m_entry.last_payment));
    // The banks come from the employee's row in the list, because the vacation fields of the entry
    // hold what this payment takes.
    const auto* employee = dynamic_cast<const EMPLOYEE*>(employeeBox->GetCurData());
    hoursAvailableEdit->setText(employee ? twoDecimals(employee->vacation_hours) : QString());
    payAvailableEdit->setText(employee ? twoDecimals(employee->vacation_pay) : QString());
    OnUseDefaults();
    UpdateTotals();
}

// Asks about the entry on screen before it is given up. Cleared means that NewEntry has run and
// the caller may go on; Cancelled and Kept both mean that the entry is still there and the caller
// must stop.
CPayrolEntryDlg::Prompted CPayrolEntryDlg::SavePrompt()
{
    // Without an employee there is nothing to save, so the screen is cleared without a question.
    if (!employeeSelected()) {
        NewEntry();
        return Prompted::Cleared;
    }
    const int answer =
        ht::PromptService::show(QStringLiteral("Would you like to save the current payroll entry?"),
                                ht::PromptButtons::YesNoCancel, ht::PromptIcon::Information, this,
                                QStringLiteral("Save?"));
    if (answer == ht::IDCANCEL)
        return Prompted::Cancelled;
    // A save that failed keeps the pay as typed, to be mended and saved again.
    if (answer == ht::IDYES && SaveEntry() == 0)
        return Prompted::Kept;
    NewEntry();
    return Prompted::Cleared;
}

// The result is not needed: when the user agrees, SavePrompt has already cleared the screen, which
// is all that a new entry takes.
void CPayrolEntryDlg::OnNewEntry() { SavePrompt(); }

void CPayrolEntryDlg::OnOpenEntry()
{
    if (SavePrompt() != Prompted::Cleared)
        return;
    const ht::BoundExport openItem(QStringLiteral("Accounting"), ht::accounting::kOpenItem);
    // An empty result or a number not above 0 leaves the cleared entry on screen.
    const std::optional<int> payment = openItem.callIfBound(m_pDB, this, 6);
    if (payment && *payment > 0)
        LoadEntry(*payment);
}

// Enter closes as Close does, asking about the pay on screen first.
void CPayrolEntryDlg::OnOK() { OnCancel(); }

void CPayrolEntryDlg::OnCancel()
{
    if (SavePrompt() != Prompted::Cleared)
        return;
    CModelessDialog::OnCancel();
}

void CPayrolEntryDlg::OnPrintMenu() { printMenu->popup(QCursor::pos()); }

void CPayrolEntryDlg::OnSave()
{
    if (SaveEntry() == 0)
        return;
    refreshEmployees();
    NewEntry();
}

// Checks and posts the entry, and returns 0 when nothing was saved. All the checks come before the
// write: employee, readable amounts, calculated deductions, then the company's dates. The screen
// is not cleared here, so OnSave and SavePrompt do that themselves, while OnPrintCheque still
// needs the entry.
int CPayrolEntryDlg::SaveEntry()
{
    if (!employeeSelected()) {
        tell(this, QStringLiteral("You must select an employee."));
        employeeBox->setFocus();
        return 0;
    }
    if (!readFields()) {
        tell(this, QStringLiteral("You have an error in your data. Please check all fields."));
        return 0;
    }
    // Deductions the calculator did not give would be posted as none: the
    // whole gross paid out, no taxes withheld.
    if (useDefaultsCheck->isChecked()) {
        // A change made just before Save may still be waiting for the timer. Calculating now posts
        // deductions that fit the amounts on screen; CalculateDeductions also reads them into
        // m_entry.
        if (calculationPending())
            CalculateDeductions();
        if (!m_deductionsCalculated) {
            tell(this,
                 QStringLiteral("The deductions of this pay were not calculated: without the payroll "
                                "calculator no taxes, EI or CPP would be taken from the gross pay. The pay "
                                "was not saved.\n\nTo save it without the calculator, uncheck \"Use "
                                "Defaults\" and enter the deductions."));
            return 0;
        }
    }
    // An unchecked box disables its edit but leaves the text in it, and readFields reads that text
    // too. The zeroing has to follow the calculation above, which calls readFields again and would
    // bring the amounts back.
    if (!holidayHoursCheck->isChecked())
        m_entry.vacation_hours = 0.0;
    if (!holidayPayCheck->isChecked())
        m_entry.vacation_pay = 0.0;
    // Stopped on the period, the user is taken to the payment date to change it; stopped on the
    // year, the save simply ends.
    switch (ht::confirmCompanyDates(m_pDB, ht::companyDates(*m_pDB, company()), m_entry.payment_date, this)) {
    case ht::CompanyDatesOutcome::Passed: break;
    case ht::CompanyDatesOutcome::PeriodStopped: dateEdit->setFocus(); return 0;
    case ht::CompanyDatesOutcome::YearStopped: return 0;
    }
    m_entry.companyid = company();
    const int cashAccount = cashAccountBox->currentIndex() >= 0 ? cashAccountBox->GetData() : -1;
    payroll::PayrollPosting posting(*m_pDB);
    // An m_nEntryNumber of 0 marks a new pay run, any other a loaded payment. The cheque number is
    // trimmed, so stray blanks do not make it differ from the same number typed without them.
    const payroll::PostingResult result = posting.WritePayrollEntry(m_entry, &m_snapshot, chequeEdit->text().trimmed(),
                                                                    cashAccount, m_nEntryNumber, &m_split);
    if (!result.ok()) {
        tell(this, result.message);
        if (result.status == payroll::PostingResult::Duplicate)
            chequeEdit->setFocus();
        return 0;
    }
    if (!result.notice.isEmpty())
        tell(this, result.notice);
    refreshEmployees();
    if (m_onePayment)
        EndDialog(IDOK);
    // Callers test for 0 as failure, so a save without a positive payment_id still returns 1.
    return m_entry.payment_id > 0 ? m_entry.payment_id : 1;
}

// Printing works from the stored payment, so the entry is saved first, also when it was loaded
// unchanged. SaveEntry leaves m_entry in place, which is why its payment_id can be passed to the
// report; the cheque's style comes from the session's options.
void CPayrolEntryDlg::OnPrintCheque()
{
    if (ht::PromptService::show(QStringLiteral("You must first save this item before printing. Would you like to save?"),
                                ht::PromptButtons::YesNo, ht::PromptIcon::Information, this,
                                QStringLiteral("Save?"))
        != ht::IDYES)
        return;
    if (SaveEntry() == 0)
        return;
    const ht::BoundExport printReport(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    printReport.callIfBound(m_pDB, this,
                            QStringLiteral("Report Name=%1;Item ID=%2;Item Type=Payment")
                                .arg(m_pDB->options.value(QStringLiteral("cheque_style_name")))
                                .arg(m_entry.payment_id));
}

void CPayrolEntryDlg::OnDeleteEntry()
{
    if (ht::PromptService::show(QStringLiteral("Are you sure you would like to delete the current payroll entry?"),
                                ht::PromptButtons::YesNo, ht::PromptIcon::Error, this,
                                QStringLiteral("Are you sure?"))
        != ht::IDYES)
        return;
    // An entry never saved has no stored payment to remove, so it is only cleared from the screen.
    // When removal fails, the entry stays as it is.
    if (m_nEntryNumber != 0) {
        payroll::PayrollPosting posting(*m_pDB);
        const payroll::PostingResult result = posting.remove(m_entry.payment_id);
        if (!result.ok()) {
            tell(this, result.message);
            return;
        }
        if (!result.notice.isEmpty())
            tell(this, result.notice);
    }
    // Clearing comes first: the list then has no selection, and refreshEmployees does not select
    // the deleted entry's employee again.
    NewEntry();
    refreshEmployees();
}
