/*
 * Edits the jobs of one accounting company, one at a time. A hidden job list holds the record
 * being edited: the frame's list pane selects a row in it, FillFields copies that row to the
 * controls, and OnSave builds a record from the controls and writes it back through the same list.
 * The opening hint only notes the company and job wanted, and the session hint that follows loads
 * the lists by them. A completed save or a confirmed delete ends by asking the frame to refill the
 * pane.
 */
#include "modules/accounting/jobs/jobs_view.h"

#include "controls/date_edit.h"
#include "controls/list_pane_rows.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/records/db_item_list.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCompanyKey = QStringLiteral("companyid");

// A null date, or one of the year 1900 or before, is shown as the control's minimum date, which
// storedDate turns back into null.
void showDate(ht::DateEdit* edit, const COleDateTime& date)
{
    if (date.GetStatus() == COleDateTime::valid && date.GetYear() > 1900)
        edit->setDate(QDate(date.GetYear(), date.GetMonth(), date.GetDay()));
    else
        edit->setDate(edit->minimumDate());
}

// The inverse of showDate: the minimum date is stored as null, so it can't be used as a real date.
// A real date is stored at midnight.
COleDateTime storedDate(const ht::DateEdit* edit)
{
    COleDateTime stored;
    const QDate date = edit->date();
    if (date.isValid() && date != edit->minimumDate())
        stored = COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
    else
        stored.SetStatus(COleDateTime::null);
    return stored;
}

}  // namespace

const ViewClass CJobsDlg::kViewClass{"CJobsDlg", [](QWidget* parent) -> QWidget* { return new CJobsDlg(parent); }};

CJobsDlg::CJobsDlg(QWidget* parent)
    : QWidget(parent), jobBox(new CDBCBox<JOBS>(this)), nameEdit(new QLineEdit(this)),
      supervisorEdit(new QLineEdit(this)), startEdit(new ht::DateEdit(this)), endEdit(new ht::DateEdit(this)),
      completeEdit(new CParsedEdit(this)), propertyBox(new CDBCBox<BUILDING>(this)), unitBox(new CDBCBox<APT>(this)),
      expensesEdit(new CParsedEdit(this)), revenueEdit(new CParsedEdit(this)),
      childCheck(new QCheckBox(tr("Child of:"), this)), parentBox(new CDBCBox<JOBS>(this)),
      descriptionEdit(new QLineEdit(this)), balanceLabel(new QLabel(tr("N/A"), this)),
      activeCheck(new QCheckBox(tr("Active"), this)), saveButton(new QPushButton(tr("&Save"), this)),
      deleteButton(new QPushButton(tr("Delete"), this))
{
    setObjectName(QStringLiteral("CJobsDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    jobBox->hide();
    ht::setDefaultButton(this, saveButton);

    auto* form = new QGridLayout;
    int row = 0;
    // Puts a caption in column 0 and its field across columns 1 to 3, then moves to the next row.
    // The two dates are placed by hand because they share one row, so only the last of their four
    // widgets advances the counter.
    const auto place = [&](const QString& caption, QWidget* field) {
        form->addWidget(new QLabel(caption, this), row, 0);
        form->addWidget(field, row++, 1, 1, 3);
    };
    place(tr("Name"), nameEdit);
    place(tr("Supervisor"), supervisorEdit);
    form->addWidget(new QLabel(tr("Start Date"), this), row, 0);
    form->addWidget(startEdit, row, 1);
    form->addWidget(new QLabel(tr("End Date"), this), row, 2);
    form->addWidget(endEdit, row++, 3);
    place(tr("% Complete"), completeEdit);
    place(tr("Property"), propertyBox);
    place(tr("Unit"), unitBox);
    form->addWidget(childCheck, row, 0);
    form->addWidget(parentBox, row++, 1, 1, 3);
    place(tr("Description"), descriptionEdit);
    form->addWidget(activeCheck, row++, 1);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* projections = new QGroupBox(tr("Projections:"), this);
    auto* projectionLayout = new QGridLayout(projections);
    projectionLayout->addWidget(new QLabel(tr("Expenses"), projections), 0, 0);
    projectionLayout->addWidget(expensesEdit, 0, 1);
    projectionLayout->addWidget(new QLabel(tr("Revenue"), projections), 1, 0);
    projectionLayout->addWidget(revenueEdit, 1, 1);
    auto* balance = new QGroupBox(tr("Current Balance"), this);
    auto* balanceLayout = new QHBoxLayout(balance);
    balanceLayout->addWidget(balanceLabel);

    auto* side = new QHBoxLayout;
    side->addWidget(projections);
    side->addWidget(balance);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(deleteButton);
    buttons->addWidget(saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(jobBox);
    layout->addLayout(form);
    layout->addLayout(side);
    layout->addStretch();
    layout->addLayout(buttons);

    expensesEdit->SetType(CParsedEdit::Amount);
    revenueEdit->SetType(CParsedEdit::Amount);
    completeEdit->setValidator(digitsOnlyValidator(completeEdit));
    // No date shows as an empty box: the earliest date stands for it.
    for (ht::DateEdit* date : {startEdit, endEdit})
        date->setSpecialValueText(QStringLiteral(" "));
    // Only the job list offers the "<Add New...>" row, which is selected by the id -1; the other
    // lists are there to choose from.
    jobBox->m_nAddNew = 1;
    parentBox->m_nAddNew = 0;
    unitBox->m_nAddNew = 0;
    propertyBox->m_nAddNew = 0;
    enableFields(false);

    // Qt sends activated and clicked for the user's own actions, not for setCurrentIndex or
    // setChecked. Code that selects a row or sets the check box must therefore update the
    // dependent controls itself, as FillFields does.
    connect(jobBox, &QComboBox::activated, this, [this] { FillFields(); });
    connect(propertyBox, &QComboBox::activated, this, [this] { OnPropertyChanged(); });
    connect(childCheck, &QCheckBox::clicked, this,
            [this] { parentBox->setEnabled(childCheck->isEnabled() && childCheck->isChecked()); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
}

// Without a host frame there is no pane to fill, and the call does nothing.
void CJobsDlg::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// Inactive jobs too; the key only makes the reload a new one.
void CJobsDlg::reloadJobs()
{
    // Works on a copy, so that the extra key stays out of m_restrictions, which also loads the
    // parent list and starts new records.
    std::map<QString, QString> all = m_restrictions;
    all[QStringLiteral("isactive")] = QStringLiteral("0");
    jobBox->SetData(m_db, all, true);
}

void CJobsDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // The entry's fields carry other things than their names say: parent_icon_id is the
        // company and building_id the job to select, with 0 for none.
        m_restrictions[kCompanyKey] = CNumber::toString(entry->parent_icon_id, 0);
        m_jobToSelect = entry->building_id;
    } else if (hint == SessionHint && session) {
        m_db = session;
        // A company of -1 means none is chosen. The view closes before a list is loaded, and
        // nothing after the close touches it.
        if (CNumber::parseInt(m_restrictions[kCompanyKey]) == -1) {
            ht::PromptService::show(QString::fromLatin1(accounting::kChooseCompanyFirst), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            ht::closeViewWindow(this);
            return;
        }
        jobBox->SetData(m_db, m_restrictions, true);
        propertyBox->SetData(m_db, true);
        // Row 0 stands for no property. Its id -1 is below 1, which OnPropertyChanged and
        // enableFields take as nothing chosen.
        propertyBox->insertItem(0, tr("[None]"));
        propertyBox->SetItemData(0, -1);
        parentBox->SetData(m_db, m_restrictions, true);
        reloadJobs();
        if (m_jobToSelect != 0) {
            jobBox->SetCurSelData(m_jobToSelect, 0);
            FillFields();
        }
        // Asked for after the job is selected, because FillList passes the held job on to the
        // pane.
        askForListPane();
    } else if (hint == CompanyHint && entry && m_db) {
        const QString company = CNumber::toString(entry->parent_icon_id, 0);
        // For an unchanged company nothing is reloaded, so that text typed but not yet saved stays
        // in the fields.
        if (m_restrictions.empty() || m_restrictions[kCompanyKey] == company)
            return;
        m_restrictions[kCompanyKey] = company;
        reloadJobs();
        parentBox->SetData(m_db, m_restrictions, true);
        FillFields();
        if (entry->icon_id != 0)
            askForListPane();
    }
}

// The unit needs a property with an id of 1 or more, and the parent list needs the child box
// ticked, so these two are worked out apart from the rest. FillFields calls this before it fills
// the controls and must settle both again afterwards.
void CJobsDlg::enableFields(bool on)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{nameEdit, activeCheck, descriptionEdit, propertyBox, expensesEdit, revenueEdit,
                                         completeEdit, childCheck, startEdit, endEdit, supervisorEdit, deleteButton})
        w->setEnabled(on);
    unitBox->setEnabled(on && propertyBox->GetData() >= 1);
    parentBox->setEnabled(on && childCheck->isChecked());
}

// Loads the units of the chosen property and goes back to "[None]", so a unit of the previous
// property can't stay selected.
void CJobsDlg::OnPropertyChanged()
{
    const int property = propertyBox->GetData();
    if (property < 1) {
        // Disabled, the list stores no unit (OnSave).
        unitBox->setEnabled(false);
        return;
    }
    unitBox->setEnabled(true);
    std::map<QString, QString> units{{QStringLiteral("buildingid"), QString::number(property)},
                                     {QStringLiteral("inunit"), QStringLiteral("3")}};
    unitBox->SetData(m_db, units, true);
    unitBox->insertItem(0, tr("[None]"));
    unitBox->SetItemData(0, -1);
    unitBox->setCurrentIndex(0);
}

// Tells three states apart. With no row chosen the fields are disabled and keep their text; on
// "<Add New...>" there is no record, so a blank job of the company is shown and can't be deleted;
// otherwise the held job is shown. It works on a copy, so the list's own record stays unchanged.
void CJobsDlg::FillFields()
{
    if (jobBox->currentIndex() < 0) {
        enableFields(false);
        return;
    }
    JOBS job(m_restrictions);
    const auto* held = dynamic_cast<const JOBS*>(jobBox->GetCurData());
    if (held)
        job = *held;
    enableFields(true);
    if (!held)
        deleteButton->setEnabled(false);
    nameEdit->setText(job.GetName());
    activeCheck->setChecked(job.active);
    descriptionEdit->setText(job.description);
    // A property or unit the lists do not hold shows no selection.
    propertyBox->SetCurSelData(int(job.buildingid), 0);
    // Must stand between the two selections, as it reads the property just chosen and resets the
    // unit. For a job with property 5 and unit 12 it loads the units of 5, and only then can 12 be
    // found.
    OnPropertyChanged();
    unitBox->SetCurSelData(int(job.aptid), 0);
    expensesEdit->setText(ht::moneyText(job.expenses));
    revenueEdit->setText(ht::moneyText(job.revenues));
    // The percentage is kept in the field named spare, and the parent's id in extra_number, where
    // 0 or less means no parent.
    completeEdit->setText(QString::number(job.spare));
    childCheck->setChecked(job.extra_number > 0);
    showDate(startEdit, job.startdate);
    showDate(endEdit, job.enddate);
    supervisorEdit->setText(job.supervisor);
    parentBox->setEnabled(childCheck->isEnabled() && childCheck->isChecked());
    // No parent link selects none: a parent picked for another job is not saved with this one.
    parentBox->SetCurSelData(job.extra_number, 0);
    // The copy needs the session before its balance can be asked for; a new job shows zero without
    // asking.
    job.SetDB(m_db);
    balanceLabel->setText(QStringLiteral("$") + ht::moneyText(held ? job.GetBalance() : 0.0));
}

void CJobsDlg::OnSave()
{
    if (!m_db)
        return;
    const auto* held = dynamic_cast<const JOBS*>(jobBox->GetCurData());
    // Stays null when the box is off or no parent is selected, and the job is then saved without a
    // parent name.
    JOBS* parent = childCheck->isChecked() ? dynamic_cast<JOBS*>(parentBox->GetCurData()) : nullptr;
    if (parent && held) {
        // Parentage is part of the name, so a job may go neither under itself nor under its own
        // descendants. "Renovation" is refused under "Renovation::Kitchen" but allowed under
        // "Renovation 2", because the test includes the "::".
        const QString own = held->name;
        if (parent->name == own || parent->name.startsWith(own + QStringLiteral("::"))) {
            ht::PromptService::show(tr("This item cannot be a child of itself."), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            parentBox->setFocus();
            return;
        }
    }
    // Starting from the held record keeps the values this form doesn't show. A new job starts from
    // the company restriction and takes the id -1.
    JOBS job(m_restrictions);
    if (held)
        job = *held;
    else
        job.PutID(-1);
    // Noted before the write, because held points into the list, which is written to and reloaded
    // below.
    const bool isNew = !held;
    job.PutName(nameEdit->text());
    job.active = activeCheck->isChecked();
    job.description = descriptionEdit->text();
    job.buildingid = propertyBox->GetData();
    job.aptid = unitBox->isEnabled() ? unitBox->GetData() : -1;
    job.expenses = CNumber::parseDouble(expensesEdit->text());
    job.revenues = CNumber::parseDouble(revenueEdit->text());
    job.spare = std::int16_t(CNumber::parseInt(completeEdit->text()));
    job.startdate = storedDate(startEdit);
    job.enddate = storedDate(endEdit);
    job.supervisor = supervisorEdit->text();
    job.extra_text = parent ? parent->name : QString();
    // With no row chosen, not even "<Add New...>", the list writes nothing, and nothing was typed to tell of.
    const bool chosen = jobBox->currentIndex() >= 0;
    if (jobBox->SetCurData(job, nullptr, parent)) {
        // Reloaded, so that a new job can be picked at once.
        reloadJobs();
    } else if (chosen) {
        // A write given up inside its transaction (a refused commit, a lost connection) is not told by the session.
        ht::PromptService::show(tr("The job could not be saved."), ht::PromptButtons::Ok, ht::PromptIcon::Warning,
                                this);
    }
    // The parent list offers jobs too, so it must pick up a new or renamed one. The pointer taken
    // from it above is not used after this.
    parentBox->SetData(m_db, m_restrictions, true);
    jobBox->setFocus();
    // An existing job leaves the fields disabled until a row is picked again, while a new one goes
    // straight on to a blank form for the next.
    enableFields(false);
    if (isNew) {
        jobBox->SetCurSelData(-1, 0);
        FillFields();
        nameEdit->setFocus();
    }
    askForListPane();
}

void CJobsDlg::OnDelete()
{
    if (ht::PromptService::show(tr("Are you sure you want to delete the selected Job? You cannot undo this action!"),
                                ht::PromptButtons::YesNo, ht::PromptIcon::None, this, tr("Are you sure?"))
        != ht::IDYES)
        return;
    // A refused delete is told by the list itself.
    jobBox->RemoveCurItem();
    // Shows the row the list now stands on, or disables the fields if there is none. After a
    // refused delete this puts the held values back over what was typed.
    FillFields();
    askForListPane();
}

// Fills the frame's pane with the company's jobs and keeps copies of them in m_listed, which is
// cleared first so that no job of an earlier company remains. The flag passed after the held job
// is true only on "<Add New...>", which sets that row apart from no choice at all.
int CJobsDlg::FillList(QTreeWidget* list)
{
    list->setColumnCount(1);
    list->setHeaderLabels({tr("Name")});
    if (!m_db)
        return 0;
    // The view's company: the frame's current one, which the view follows.
    const std::map<QString, QString> company{{kCompanyKey, m_restrictions[kCompanyKey]}};
    const CDBItem* held = jobBox->GetCurData();
    m_listed.clear();
    ht::fillNamePane<JOBS>(list, m_db, company, held, jobBox->currentIndex() >= 0 && !held, &m_listed);
    return 0;
}

// Handles code 1 only. A value of -1 or -2 starts a new job, and any other value is the id of the
// job to show. The value is kept in m_jobToSelect as well, so a later session hint selects it
// again.
void CJobsDlg::OnListPane(int code, int value)
{
    if (code != 1)
        return;
    m_jobToSelect = value;
    if (value == -1 || value == -2)
        jobBox->SetCurSelData(-1, 0);
    else
        jobBox->SetCurSelData(value, 0);
    FillFields();
}
