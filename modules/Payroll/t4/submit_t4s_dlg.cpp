/*
 * Lets the user check saved T4 slips and sends the checked ones, with the employer's details
 * entered beside them, through a T4SubmitRun. Year, company and property decide what is listed:
 * changing one of them reloads the grid, and the company also fills in the employer's name and
 * address. The grid holds only texts; the slips behind it sit in m_slips and are found again by
 * the employee id stored on each row, so both are replaced together. setChoice has to come before
 * the dialog opens, because OnInitDialog copies the stored choice into the widgets once.
 */
#include "modules/Payroll/t4/submit_t4s_dlg.h"

#include "controls/country_list.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "modules/Payroll/t4/submit_transmitter_dlg.h"
#include "modules/Payroll/t4/t4_submit_run.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* printT4sEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Two decimals and no grouping, whatever the locale: 1234.5 shows as 1234.50 and 0 as 0.00.
QString printT4sAmount(double value) { return QString::number(value, 'f', 2); }

}  // namespace

namespace payroll {

// Blocks until the dialog closes. The answer comes from wentThrough and not from DoModal, since
// Close leaves through OnCancel even after a run that went through.
bool printAndSubmitT4s(DBPERM& session, QWidget* parent, int companyId, int year, int propertyId)
{
    CPrintT4s dialog(&session, parent);
    dialog.setChoice(year, propertyId, companyId);
    dialog.DoModal();
    return dialog.wentThrough();
}

}  // namespace payroll

// Builds widgets and layout without reading any data; OnInitDialog fills the lists and connects
// the year, company and property. The widgets have the dialog as parent, so Qt deletes them with
// it.
CPrintT4s::CPrintT4s(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent, QStringLiteral("CPrintT4s")), yearEdit(new CParsedEdit(this)),
      companyBox(new CDBCBox<COMPANY>(this)), propertyBox(new CDBCBox<BUILDING>(this)),
      name1Edit(printT4sEdit(this, "name1Edit")), name2Edit(printT4sEdit(this, "name2Edit")),
      name3Edit(printT4sEdit(this, "name3Edit")), businessNumberEdit(printT4sEdit(this, "businessNumberEdit")),
      address1Edit(printT4sEdit(this, "address1Edit")), address2Edit(printT4sEdit(this, "address2Edit")),
      cityEdit(printT4sEdit(this, "cityEdit")), provinceBox(new CProvince(this)), postalEdit(new CParsedEdit(this)),
      countryBox(new CCountryList(this)), contactNameEdit(printT4sEdit(this, "contactNameEdit")),
      phoneEdit(new CParsedEdit(this)), grid(new CGridCtrl(this)), selectAllLink(new CWndHyperlink(this)),
      selectNoneLink(new CWndHyperlink(this)), submittedCheck(new QCheckBox(tr("Include T4s already submitted"), this)),
      employerPagesCheck(new QCheckBox(tr("Print Employer T4s"), this)),
      transmitterButton(new QPushButton(tr("T4 &Transmitter..."), this)),
      submitButton(new QPushButton(tr("Print T4s and save XML"), this)), m_db(session)
{
    setObjectName(QStringLiteral("CPrintT4s"));
    setWindowTitle(tr("Print and Submit T4s"));
    yearEdit->setObjectName(QStringLiteral("yearEdit"));
    companyBox->setObjectName(QStringLiteral("companyBox"));
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    phoneEdit->setObjectName(QStringLiteral("phoneEdit"));
    grid->setObjectName(QStringLiteral("slipGrid"));
    grid->Attach();
    selectAllLink->setText(tr("Select All"));
    selectNoneLink->setText(tr("Select None"));
    countryBox->setEnabled(false);

    auto* choice = new QFormLayout;
    choice->addRow(tr("Tax Year"), yearEdit);
    choice->addRow(tr("Company"), companyBox);
    choice->addRow(tr("Property"), propertyBox);

    auto* employerBox = new QGroupBox(this);
    auto* employerForm = new QFormLayout(employerBox);
    employerForm->addRow(tr("Name"), name1Edit);
    employerForm->addRow(QString(), name2Edit);
    employerForm->addRow(QString(), name3Edit);
    employerForm->addRow(tr("Business #"), businessNumberEdit);
    employerForm->addRow(tr("Address"), address1Edit);
    employerForm->addRow(QString(), address2Edit);
    auto* place = new QHBoxLayout;
    place->addWidget(cityEdit, 1);
    place->addWidget(provinceBox);
    place->addWidget(postalEdit);
    employerForm->addRow(tr("City/Prov Postal"), place);
    employerForm->addRow(tr("Country"), countryBox);

    auto* contactBox = new QGroupBox(tr("Contact Information"), this);
    auto* contactForm = new QFormLayout(contactBox);
    contactForm->addRow(tr("Name"), contactNameEdit);
    contactForm->addRow(tr("PH#"), phoneEdit);

    auto* left = new QVBoxLayout;
    left->addLayout(choice);
    left->addWidget(employerBox);
    left->addWidget(contactBox);
    left->addStretch();

    auto* slipsBox = new QGroupBox(tr("Choose T4s"), this);
    auto* slipsLayout = new QVBoxLayout(slipsBox);
    slipsLayout->addWidget(grid, 1);
    auto* links = new QHBoxLayout;
    links->addWidget(selectAllLink);
    links->addWidget(selectNoneLink);
    links->addStretch();
    links->addWidget(submittedCheck);
    slipsLayout->addLayout(links);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(employerPagesCheck);
    buttons->addStretch();
    buttons->addWidget(transmitterButton);
    buttons->addWidget(submitButton);
    auto* close = new QPushButton(tr("Close"), this);
    buttons->addWidget(close);

    auto* layout = new QGridLayout(this);
    layout->addLayout(left, 0, 0);
    layout->addWidget(slipsBox, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    resize(1040, 480);

    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(true); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(false); });
    // The clicked signal answers the user only; a setChecked from code would not reload the grid.
    connect(submittedCheck, &QCheckBox::clicked, this, [this] { refresh(); });
    connect(transmitterButton, &QPushButton::clicked, this, [this] { OnTransmitter(); });
    connect(submitButton, &QPushButton::clicked, this, [this] { OnSubmit(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CPrintT4s::setChoice(int year, int propertyId, int companyId)
{
    m_year = year;
    m_propertyId = propertyId;
    m_companyId = companyId;
}

bool CPrintT4s::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    countryBox->SetData(m_db);
    countryBox->SetCurSelData(1, 0);
    provinceBox->SetLong(0);
    provinceBox->setData(1, m_db);
    yearEdit->SetType(CParsedEdit::TenChars | CParsedEdit::KeepText);
    postalEdit->SetType(CParsedEdit::PostalCode);
    phoneEdit->SetType(CParsedEdit::Phone);
    yearEdit->setText(QString::number(m_year));

    grid->SetListMode(true);
    grid->SetEditable(false);
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    for (const QString& heading : {tr("Name"), tr("SIN"), tr("Salary"), tr("Taxes"), tr("EI"), tr("CPP")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    // The headings take row 0. GetFixedRowCount gives 1 from here on, which is where the loops
    // over the slips start.
    grid->SetFixedRowCount(1);

    // The list is filled before an entry is chosen in it, and clearing the index in between drops
    // whatever SetData left current.
    propertyBox->SetData(m_db, false);
    propertyBox->setCurrentIndex(-1);
    propertyBox->SetCurSelData(m_propertyId, 0);
    companyBox->SetData(m_db, false);
    companyBox->setCurrentIndex(-1);
    companyBox->SetCurSelData(m_companyId, 0);
    employerPagesCheck->setChecked(true);
    // Called directly because the change signals are not connected yet; without it the dialog
    // would open with an empty grid and no employer details.
    OnCompanyChanged();

    // Wired after the boxes are filled, so that filling them refreshes nothing.
    connect(yearEdit, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            refresh();
    });
    connect(companyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnCompanyChanged();
    });
    return true;
}

// Reloads the slips, then overwrites the employer's first name line, first address line, city,
// province and postal code, including corrections typed there. The other employer fields keep
// their text, and when the query finds no company these five keep theirs too.
void CPrintT4s::OnCompanyChanged()
{
    refresh();
    // The legal name is preferred; a null or empty one falls back to the company's plain name.
    CResultSet result = m_db->MakeResultSet(
        ht::sql("SELECT IF(IFNULL(legalname, '') = '', name, legalname) AS name, address, city, province, postal FROM companies "
                "WHERE id = ?",
                companyBox->GetData()));
    if (const CRow row = result.GetNextRow()) {
        name1Edit->setText(row("name").str());
        address1Edit->setText(row("address").str());
        cityEdit->setText(row("city").str());
        provinceBox->SetCurSelData(row("province").intVal(), 0);
        postalEdit->setText(row("postal").str());
    }
}

// Empties the grid and m_slips, then fills both from one load, so the id on a row leads to a slip
// of the same load. It runs on every change of the year's text, half-typed years included: typing
// 2024 into an empty field loads for 2, 20, 202 and 2024 in turn.
void CPrintT4s::refresh()
{
    grid->DeleteNonFixedRows();
    m_slips.clear();
    payroll::T4SlipChoice choice;
    choice.companyId = companyBox->GetData();
    choice.propertyId = propertyBox->GetData();
    choice.year = int(yearEdit->GetWindowTextNum());
    choice.withSubmitted = submittedCheck->isChecked();
    for (const payroll::T4SLIP& slip : payroll::loadT4Slips(*m_db, choice)) {
        m_slips.insert(slip.employeeId, slip);
        const int row = grid->InsertRow(slip.lastName + QStringLiteral(", ") + slip.firstName);
        grid->SetCellType(row, 0, CGridCellCheck::Class());
        grid->SetItemData(row, 0, slip.employeeId);
        grid->SetItemText(row, 1, slip.sin);
        grid->SetItemText(row, 2, printT4sAmount(slip.income));
        grid->SetItemText(row, 3, printT4sAmount(slip.tax));
        grid->SetItemText(row, 4, printT4sAmount(slip.ei));
        grid->SetItemText(row, 5, printT4sAmount(slip.cpp));
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

// Starts below the heading: with one fixed row and three slips it sets rows 1 to 3.
void CPrintT4s::selectRows(bool checked)
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        grid->SetCheck(row, 0, checked);
}

// Takes the fields as they stand on screen, corrections included, and not the company's record.
// The province is the text shown in its list, or empty when nothing is selected (index -1). The
// phone is read with GetValue instead of text(), and that value is what OnSubmit measures.
payroll::T4SUMMARY CPrintT4s::employer() const
{
    payroll::T4SUMMARY e;
    e.businessNumber = businessNumberEdit->text();
    e.name1 = name1Edit->text();
    e.name2 = name2Edit->text();
    e.name3 = name3Edit->text();
    e.address1 = address1Edit->text();
    e.address2 = address2Edit->text();
    e.city = cityEdit->text();
    e.provinceCode = provinceBox->currentIndex() < 0 ? QString() : provinceBox->currentText();
    e.postal = postalEdit->text();
    e.contactName = contactNameEdit->text();
    e.contactPhone = phoneEdit->GetValue();
    e.year = int(yearEdit->GetWindowTextNum());
    return e;
}

// Reads the employer's details once, so the phone check, the slips and the run all work with the
// same values. The result speaks for this run alone.
bool CPrintT4s::OnSubmit()
{
    const payroll::T4SUMMARY e = employer();
    // Only the length counts: 5550123 has 7 characters and is refused, while 10 or more pass.
    // Leaving here comes before the run, so the grid and its check marks stay untouched.
    if (e.contactPhone.size() < 10) {
        ht::PromptService::show(
            tr("The contact phone number must be contain an area code and a seven digit phone number."),
            ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        phoneEdit->setFocus();
        return false;
    }
    QList<payroll::T4SLIP> checked;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (grid->GetCheck(row, 0)) {
            // This is a copy: the business number now on screen goes out with the slip, while
            // m_slips keeps what was loaded.
            payroll::T4SLIP slip = m_slips.value(int(grid->GetItemData(row, 0)));
            slip.businessNumber = e.businessNumber;
            checked.append(slip);
        }

    payroll::T4SlipChoice choice;
    choice.companyId = companyBox->GetData();
    choice.propertyId = propertyBox->GetData();
    choice.year = e.year;
    payroll::T4SubmitRun run(*m_db, this);
    const bool done = run.run(choice, checked, e, employerPagesCheck->isChecked());
    // Once true it stays true, so a run that went through followed by a cancelled one still lets
    // the caller learn of the first.
    m_wentThrough = m_wentThrough || done;
    // Marked slips leave the list; after a cancel the check marks stay.
    if (done || !run.marked().isEmpty())
        refresh();
    return done;
}

// The dialog's result is not used and the grid is not reloaded, so check marks survive a visit
// there.
void CPrintT4s::OnTransmitter()
{
    CT4TransmitterDlg dialog(m_db, this);
    dialog.DoModal();
}
