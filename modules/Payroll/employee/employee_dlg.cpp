/*
 * Edits one employee at a time in a form with four tab pages, and fills the list pane with the
 * company's employees. OnUpdate brings in the company and the session, FillList reads the
 * employees into m_cache, and a choice in the list arrives in OnListPane, which sets m_current and
 * has LoadForm show the record. OnSave gathers the fields and pages into a copy and hands it to
 * EmployeeSave. In m_current, 0 means no record, -1 a new employee, and a positive number the id
 * of a stored one.
 */
#include "modules/Payroll/employee/employee_dlg.h"

#include "controls/date_edit.h"
#include "controls/list_pane_rows.h"
#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/lookups.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/records/db_item_list.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/Payroll/employee/address_info.h"
#include "modules/Payroll/employee/employee_save.h"
#include "modules/Payroll/employee/fed_prov_info_dlg.h"
#include "modules/Payroll/employee/other_deductions_dlg.h"
#include "modules/Payroll/employee/pay_info_dlg.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCompanyKey = QStringLiteral("companyid");
// The day a date box shows for "no date".
const QDate kNoDate(1900, 1, 1);

// Builds a date box that can look empty. Qt shows the special text in place of the minimum date,
// so a box set to kNoDate displays a blank; the text is a space because an empty one would switch
// this off.
QDateEdit* dateBox(QWidget* parent)
{
    auto* edit = new ht::DateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kNoDate);
    return edit;
}

void showDate(QDateEdit* edit, const COleDateTime& date)
{
    edit->setDate(date.GetStatus() == COleDateTime::valid ? date.toDate() : kNoDate);
}

// The reverse of showDate: a box at 1900-01-01 gives a null date, while 1900-01-02 is returned as
// a real one.
COleDateTime dateOf(const QDateEdit* edit)
{
    if (edit->date() <= kNoDate) {
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        return none;
    }
    return COleDateTime::fromDate(edit->date());
}

}  // namespace

// Pairs the class name with a factory that needs only a parent, which is why the constructor takes
// no session and OnUpdate delivers it later.
const ViewClass CEmployeeDlg::kViewClass{"CEmployeeDlg",
                                         [](QWidget* parent) -> QWidget* { return new CEmployeeDlg(parent); }};

// The four pages are created with tabs as their parent, so tabs must stay declared ahead of them
// in the class: members are initialised in declaration order, whatever the order written here.
CEmployeeDlg::CEmployeeDlg(QWidget* parent)
    : QWidget(parent), firstNameEdit(new QLineEdit(this)), middleEdit(new QLineEdit(this)),
      lastNameEdit(new QLineEdit(this)), birthdateEdit(dateBox(this)), emailEdit(new QLineEdit(this)),
      phone1Edit(new CParsedEdit(this)), phone2Edit(new CParsedEdit(this)), sinEdit(new CParsedEdit(this)),
      typeEdit(new QLineEdit(this)), hiredEdit(dateBox(this)), raiseEdit(dateBox(this)), firedEdit(dateBox(this)),
      activeCheck(new QCheckBox(tr("Active"), this)), saveButton(new QPushButton(tr("&Save"), this)),
      deleteButton(new QPushButton(tr("Delete"), this)), ledgerLink(new CWndHyperlink(this)),
      tabs(new QTabWidget(this)), addressPage(new CAddressInfo(tabs)), payPage(new CPayInfoDlg(tabs)),
      fedProvPage(new CFedProvInfoDlg(tabs)), deductionsPage(new COtherDeductionsDlg(tabs))
{
    setObjectName(QStringLiteral("CEmployeeDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    ledgerLink->setText(tr("View Ledger"));
    sinEdit->SetType(CParsedEdit::NineChars);
    phone1Edit->SetType(CParsedEdit::Phone);
    phone2Edit->SetType(CParsedEdit::Phone);

    auto* form = new QGridLayout;
    // Puts the caption in the given column and its field in the next, so columns 0 and 2 place the
    // fields in 1 and 3, the two that stretch.
    const auto place = [&](int row, int column, const QString& caption, QWidget* field) {
        form->addWidget(new QLabel(caption, this), row, column);
        form->addWidget(field, row, column + 1);
    };
    auto* names = new QHBoxLayout;
    names->addWidget(firstNameEdit, 3);
    names->addWidget(middleEdit, 1);
    names->addWidget(lastNameEdit, 3);
    form->addWidget(new QLabel(tr("Name"), this), 0, 0);
    form->addLayout(names, 0, 1, 1, 3);
    place(1, 0, tr("Birthdate"), birthdateEdit);
    place(1, 2, tr("Email"), emailEdit);
    place(2, 0, tr("Telephone 1"), phone1Edit);
    place(2, 2, tr("Telephone 2"), phone2Edit);
    place(3, 0, tr("SIN"), sinEdit);
    place(3, 2, tr("Type"), typeEdit);
    place(4, 0, tr("Hired"), hiredEdit);
    place(4, 2, tr("Last Raise"), raiseEdit);
    place(5, 0, tr("Terminated"), firedEdit);
    form->addWidget(activeCheck, 5, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    tabs->addTab(addressPage, tr("Address"));
    tabs->addTab(payPage, tr("Pay Info"));
    tabs->addTab(fedProvPage, tr("Fed/Prov Info"));
    tabs->addTab(deductionsPage, tr("Other Deductions"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ledgerLink);
    bottom->addStretch();
    bottom->addWidget(saveButton);
    bottom->addWidget(deleteButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tabs, 1);
    layout->addLayout(bottom);

    // Nothing is loaded yet; LoadForm enables the form once there is a record to show.
    EnableControls(false);
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    // The link names no export of its own: it tells the view.
    connect(ledgerLink, &CWndHyperlink::notifyParent, this, [this] { OnViewLedger(); });
}

// Gives -1 when no company has been set, the same value OnUpdate treats as no company selected.
int CEmployeeDlg::company() const
{
    const auto found = m_restrictions.find(kCompanyKey);
    return found == m_restrictions.end() ? -1 : CNumber::parseInt(found->second);
}

void CEmployeeDlg::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// Handles three hints. The opening one only notes the company and the record, so it has to arrive
// before the session hint, which sets up the pages and loads that record. The company hint counts
// only once a session is there.
void CEmployeeDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // The menu entry carries the company in parent_icon_id and the employee in building_id.
        m_restrictions[kCompanyKey] = QString::number(entry->parent_icon_id);
        m_current = entry->building_id;
    } else if (hint == SessionHint && session) {
        m_db = session;
        m_restrictions[kCompanyKey] = QString::number(GetCurrentCompany(session));
        if (company() == -1) {
            ht::PromptService::show(tr("You must select an accounting company first."), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            ht::closeViewWindow(this);
            return;
        }
        // The pages get their session before LoadForm runs, since the address page, for one,
        // cannot list provinces without it.
        addressPage->SetDB(m_db);
        payPage->SetDB(m_db, company());
        fedProvPage->SetDB(m_db, company(), QDate::currentDate().year());
        deductionsPage->SetDB(m_db, company());
        if (m_current != 0)
            LoadForm();
        askForListPane();
    } else if (hint == CompanyHint && entry && m_db) {
        const QString changed = QString::number(entry->parent_icon_id);
        // The same company announced again is ignored, so LoadForm does not run and typed values
        // stay in the fields.
        if (m_restrictions.empty() || m_restrictions[kCompanyKey] == changed)
            return;
        m_restrictions[kCompanyKey] = changed;
        LoadForm();
        if (entry->icon_id == 1)
            askForListPane();
    }
}

// Disabling tabs disables the four pages inside it as well. The ledger link is not in the list, so
// OnViewLedger checks for itself that there is a record.
void CEmployeeDlg::EnableControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{deleteButton, saveButton, firstNameEdit, middleEdit, lastNameEdit,
                                                      phone1Edit, phone2Edit, sinEdit, birthdateEdit, emailEdit,
                                                      typeEdit, hiredEdit, raiseEdit, firedEdit, activeCheck, tabs})
        w->setEnabled(on);
}

// Shows the cached record of m_current and replaces whatever was typed. With m_current at 0 the
// fields keep their text and are only disabled.
void CEmployeeDlg::LoadForm()
{
    if (m_current == 0) {
        EnableControls(false);
        return;
    }
    EnableControls(true);
    auto found = m_cache.find(m_current);
    // An id without a cached record, such as -1 on first use, gets a new EMPLOYEE built with the
    // company restriction, so the code below always has a record to show.
    if (found == m_cache.end())
        found = m_cache.emplace(m_current, EMPLOYEE(m_restrictions)).first;
    const EMPLOYEE& employee = found->second;
    firstNameEdit->setText(employee.first_name);
    middleEdit->setText(employee.middle_initial);
    lastNameEdit->setText(employee.name);
    phone1Edit->setText(employee.telephone1);
    phone2Edit->setText(employee.telephone2);
    sinEdit->setText(employee.sin);
    showDate(birthdateEdit, employee.birthdate);
    emailEdit->setText(employee.email);
    typeEdit->setText(employee.type);
    showDate(hiredEdit, employee.hired);
    showDate(raiseEdit, employee.lastraise);
    showDate(firedEdit, employee.fired);
    activeCheck->setChecked(employee.active != 0);
    addressPage->Load(employee);
    payPage->Load(employee);
    fedProvPage->Load(employee);
    deductionsPage->Load(employee);
}

void CEmployeeDlg::OnSave()
{
    if (!m_db || m_current == 0)
        return;
    EMPLOYEE employee(m_restrictions);
    // Works on a copy, so the cache keeps the old values if the save is refused. Starting from the
    // cached record also preserves the values that neither the form nor a page overwrites; a new
    // employee is marked with id -1.
    if (m_current > 0 && m_cache.count(m_current))
        employee = m_cache.at(m_current);
    else
        employee.PutID(-1);
    employee.first_name = firstNameEdit->text();
    employee.middle_initial = middleEdit->text();
    employee.PutName(lastNameEdit->text());
    employee.telephone1 = phone1Edit->text();
    employee.telephone2 = phone2Edit->text();
    employee.sin = sinEdit->text();
    employee.birthdate = dateOf(birthdateEdit);
    employee.email = emailEdit->text();
    employee.type = typeEdit->text();
    employee.hired = dateOf(hiredEdit);
    employee.lastraise = dateOf(raiseEdit);
    employee.fired = dateOf(firedEdit);
    employee.active = activeCheck->isChecked() ? 1 : 0;
    fedProvPage->Store(employee);
    addressPage->Store(employee);
    payPage->Store(employee);
    deductionsPage->Store(employee);
    // Checked on the copy after all fields are gathered; returning here leaves the form enabled
    // and its text as typed.
    if (employee.first_name.isEmpty() || employee.GetName().isEmpty()) {
        ht::PromptService::show(tr("You must enter both a first and last name for this employee."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        firstNameEdit->setFocus();
        return;
    }
    // The bank details and the pay split are kept by the pay page, so they are passed along beside
    // the employee.
    const EmployeeSave::Result result =
        EmployeeSave(*m_db).save(employee, payPage->bank(), m_db->options.value(QStringLiteral("bank_password")),
                                 payPage->splitLoaded(), payPage->split());
    if (result.outcome != EmployeeSave::Outcome::Saved) {
        const QString text = result.outcome == EmployeeSave::Outcome::Duplicate
                                 ? tr("An employee already exists with the specified SIN. Please try again.")
                             : result.outcome == EmployeeSave::Outcome::KeyChanged
                                 ? bankKeyChangedText()
                                 : tr("The employee could not be saved: %1").arg(result.serverError);
        ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        sinEdit->setFocus();
        return;
    }
    // Cached only after a successful save, under the id the record has by then.
    m_cache[employee.GetID()] = employee;
    payPage->bank().id = -1;
    // After saving an existing employee the form stays disabled until LoadForm runs again; for a
    // new one that happens just below.
    EnableControls(false);
    if (m_current == -1) {
        // An empty form for the next new employee.
        m_cache.erase(-1);
        // m_current is still -1, so this builds a fresh record and the next save adds another
        // employee. It must precede setFocus, because Qt gives no focus to a disabled widget.
        LoadForm();
        firstNameEdit->setFocus();
    }
    askForListPane();
}

void CEmployeeDlg::OnDelete()
{
    if (ht::PromptService::show(tr("Are you sure you want to delete the selected employee? You cannot undo this action!"),
                                ht::PromptButtons::YesNo, ht::PromptIcon::Question, this, tr("Are you sure?"))
        != ht::IDYES)
        return;
    // A new employee has no stored row to remove, so -1 skips this block and the reload below
    // merely resets the form.
    if (m_current > 0 && m_cache.count(m_current)) {
        EMPLOYEE& employee = m_cache.at(m_current);
        const EmployeeSave::Removed removed = EmployeeSave(*m_db).remove(employee);
        if (removed.outcome != EmployeeSave::Removal::Removed)
            ht::PromptService::show(removed.outcome == EmployeeSave::Removal::HasPayEntries
                                        ? tr("This employee has pay entries and cannot be deleted.")
                                        : removed.serverError.isEmpty()
                                        ? tr("The employee could not be deleted.")
                                        : tr("The employee could not be deleted: %1").arg(removed.serverError),
                                    ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    }
    // Runs after a refused removal too, so the fields return to the cached record and unsaved
    // changes are dropped.
    LoadForm();
    askForListPane();
}

void CEmployeeDlg::OnViewLedger()
{
    if (m_current == 0 || !m_db)
        return;
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    // The report takes its name and filters as one text of name=value pairs separated by
    // semicolons. For employee 42 the second pair reads HT_EmployeeList=42; the dates are fixed.
    print.callIfBound(m_db, this,
                      QStringLiteral("Report Name=Employee Ledger;HT_EmployeeList=%1;HT_Date_Start_Date=2000-01-01;"
                                     "HT_Date_End_Date=2030-01-01;HT_CompanyList=-1;HT_BuildingList=-1")
                          .arg(m_current));
}

// Lists the employees of the session's current company and refreshes their cached records, so that
// LoadForm can show a chosen one without a query of its own.
int CEmployeeDlg::FillList(QTreeWidget* list)
{
    list->setColumnCount(2);
    list->setHeaderLabels({tr("Name"), tr("Position")});
    if (!m_db)
        return 0;
    CDBItemList<EMPLOYEE> employees(m_db);
    std::map<QString, QString> restrictions{{kCompanyKey, QString::number(GetCurrentCompany(m_db))}};
    employees.m_Item.SetRestrictions(restrictions);
    // With no record the add-new row, at index 0, is selected. Otherwise -1 stands until the
    // current employee turns up in the loop, and if it does not, no row is selected.
    int select = m_current != 0 ? -1 : 0;
    int row = 0;
    for (EMPLOYEE& employee : employees.GetAll()) {
        ht::addListPaneRow(list, {employee.GetName(), employee.position}, employee.GetID());
        m_cache[employee.GetID()] = employee;
        // Counts the add-new row that is put on top afterwards: the third employee has row 2 here
        // and ends up at index 3.
        if (employee.GetID() == m_current)
            select = row + 1;
        ++row;
    }
    ht::insertAddNewRow(list);
    // Has to follow insertAddNewRow, because select is an index into the finished list.
    if (select >= 0)
        list->setCurrentItem(list->topLevelItem(select));
    return 0;
}

void CEmployeeDlg::OnListPane(int code, int value)
{
    // Other codes leave the form as it is; with code 1, value is taken as the id its row was given
    // in FillList.
    if (code != 1)
        return;
    m_current = value;
    LoadForm();
}
