/*
 * Collects what a record of employment needs and writes it to a file the user chooses. Picking an
 * employee drives the dialog: OnEmployeeChanged() checks the termination date, loads the pay
 * periods into m_pay and enables Create. OnCreate() then combines the employee, the contact fields
 * and that same m_pay into the document, so the pay shown is the pay written.
 */
#include "modules/Payroll/roe/roe_dlg.h"

#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "modules/Payroll/roe/roe_pay_periods.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// Phone parts are kept as text, so leading zeros survive; the validator only restricts what can be
// typed.
QLineEdit* roeDigitsEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setValidator(digitsOnlyValidator(edit));
    return edit;
}

QLineEdit* roeReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// A COleDateTime of 0.0 is formally valid and means 30 December 1899, so a zero value is treated
// here as no date at all.
bool roeHasDate(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid && double(date) != 0.0; }

}  // namespace

CROEDlg::CROEDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), employeeBox(new CDBCBox<EMPLOYEE>(this)), returnBox(new QComboBox(this)),
      reasonBox(new QComboBox(this)), businessNumberEdit(new QLineEdit(this)), contactFirstNameEdit(new QLineEdit(this)),
      contactLastNameEdit(new QLineEdit(this)), areaCodeEdit(roeDigitsEdit(this)), phoneEdit(roeDigitsEdit(this)),
      extensionEdit(roeDigitsEdit(this)), totalHoursEdit(roeReadOnlyEdit(this)), totalPayEdit(roeReadOnlyEdit(this)),
      createButton(new QPushButton(tr("Create"), this)), m_db(session)
{
    setObjectName(QStringLiteral("CROEDlg"));
    setWindowTitle(tr("Record of Employment"));
    // Only the index of the chosen entry is passed on to the document, so the order of both lists
    // carries meaning and must match what roeDocument() expects.
    returnBox->addItems(payroll::roeReturnNames());
    reasonBox->addItems(payroll::roeReasonNames());
    // Stays off until OnEmployeeChanged() has found an employee with a termination date.
    createButton->setEnabled(false);

    auto* top = new QFormLayout;
    top->addRow(tr("Employee"), employeeBox);
    top->addRow(tr("Will the employee return?"), returnBox);
    top->addRow(tr("Reason for Issuing ROE"), reasonBox);

    auto* contact = new QGroupBox(tr("Business/Contact Information"), this);
    auto* contactForm = new QFormLayout(contact);
    contactForm->addRow(tr("Business #"), businessNumberEdit);
    contactForm->addRow(tr("Contact First Name"), contactFirstNameEdit);
    contactForm->addRow(tr("Contact Last Name"), contactLastNameEdit);
    auto* phone = new QHBoxLayout;
    phone->addWidget(new QLabel(QStringLiteral("("), this));
    phone->addWidget(areaCodeEdit);
    phone->addWidget(new QLabel(QStringLiteral(")"), this));
    phone->addWidget(phoneEdit, 1);
    phone->addWidget(new QLabel(QStringLiteral("x"), this));
    phone->addWidget(extensionEdit);
    contactForm->addRow(tr("Contact Phone #"), phone);

    auto* totals = new QFormLayout;
    totals->addRow(tr("Total Hours"), totalHoursEdit);
    totals->addRow(tr("Total Pay"), totalPayEdit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(createButton);
    auto* close = new QPushButton(tr("Close"), this);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(contact);
    layout->addLayout(totals);
    layout->addLayout(buttons);

    connect(createButton, &QPushButton::clicked, this, [this] { OnCreate(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CROEDlg::OnInitDialog()
{
    // A lone employee comes selected; Create waits for the user's pick all the same.
    employeeBox->SetData(m_db, true);
    // Connected after the list is filled, so notifications sent while filling do not reach the
    // handler. Other notification codes are ignored; only a changed selection loads pay.
    connect(employeeBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnEmployeeChanged();
    });
    // Fills the two total fields from the still unloaded m_pay, so they are not blank when the
    // dialog opens.
    showPay();
    return ht::Dialog::OnInitDialog();
}

void CROEDlg::OnEmployeeChanged()
{
    // Switched off first, so that each early return below leaves Create disabled.
    createButton->setEnabled(false);
    // The cast gives null when there is no current entry, and the method then ends before any
    // employee data is touched.
    auto* employee = dynamic_cast<EMPLOYEE*>(employeeBox->GetCurData());
    if (!employee)
        return;
    // Another employee: the previous one's pay is no longer offered.
    m_pay = payroll::RoePayPeriods{};
    // Shown before the termination check, because the warning may end the method and the fields
    // would otherwise still carry the previous employee's totals.
    showPay();
    if (!roeHasDate(employee->fired)) {
        ht::PromptService::show(tr("This employee has not been marked as terminated. Please go to the Employee "
                                   "Information screen and mark off their termination date."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    createButton->setEnabled(true);
    // The employee's last payment date is passed along with the id to load the pay periods; the
    // result stays in m_pay for OnCreate() to write.
    m_pay = payroll::loadRoePayPeriods(*m_db, employee->GetID(), employee->last_payment.toDate());
    showPay();
}

void CROEDlg::showPay()
{
    totalHoursEdit->setText(QString::number(m_pay.totalHours));
    // Fixed at two decimals, so 1234.5 shows as "1234.50".
    totalPayEdit->setText(QString::number(m_pay.totalEarnings, 'f', 2));
}

// Returns true only once the file is completely written. Cancelling the file choice returns false
// without a message, while a write error is told.
bool CROEDlg::OnCreate()
{
    auto* employee = dynamic_cast<EMPLOYEE*>(employeeBox->GetCurData());
    // The button's state doubles as the record that the termination check passed, so calling this
    // method directly cannot get round that check.
    if (!employee || !createButton->isEnabled())
        return false;
    // The suggested name comes from the employee: "Smith" gives "roe_Smith.BLK".
    const QString path =
        ht::FileChooser::saveFile(this, tr("Save Record of Employment"),
                                  QStringLiteral("roe_") + employee->GetName() + QStringLiteral(".BLK"),
                                  QStringLiteral("(*.BLK);;All Files (*)"),
                                  /*askBeforeReplacing=*/false, QStringLiteral("BLK"));
    if (path.isEmpty())
        return false;

    payroll::RoeIssuer issuer;
    issuer.returnIndex = returnBox->currentIndex();
    issuer.reasonIndex = reasonBox->currentIndex();
    issuer.businessNumber = businessNumberEdit->text();
    issuer.contactFirstName = contactFirstNameEdit->text();
    issuer.contactLastName = contactLastNameEdit->text();
    issuer.areaCode = areaCodeEdit->text();
    issuer.phone = phoneEdit->text();
    issuer.extension = extensionEdit->text();

    payroll::RoeEmployee person;
    person.firstName = employee->first_name;
    person.lastName = employee->GetName();
    person.address1 = employee->address1;
    person.address2 = employee->address2;
    person.city = employee->city;
    // The employee holds a province id, while the document takes the name, so it is looked up
    // here.
    person.provinceName = GetProvince2(m_db, employee->province);
    person.postal = employee->postal;
    person.sin = employee->sin;
    person.position = employee->position;
    person.frequency = employee->frequency;
    person.hired = employee->hired.toDate();
    person.lastPayment = employee->last_payment.toDate();

    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // at any of the three steps leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(payroll::roeDocument(person, issuer, m_pay)) < 0
        || !file.commit()) {
        // Both values go into one arg() call, which substitutes them in a single pass; a path that
        // itself contains "%2" is therefore shown unchanged.
        ht::PromptService::show(tr("The file %1 could not be written: %2").arg(path, file.errorString()),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return false;
    }
    ht::PromptService::show(tr("ROE Successfully created"), ht::PromptButtons::Ok, ht::PromptIcon::Information, this);
    return true;
}
