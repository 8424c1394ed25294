/*
 * Carries one entry at a time through a posting page: lists are filled once, an entry is opened or
 * started, checked, saved or deleted, and the page is cleared for the next. An m_itemId of 0 marks
 * a new entry, while m_openedState keeps the look of a stored one, so that leaving it unchanged
 * asks nothing. Every way out of an entry runs through OnNewEntry, and callers then ask IsEmpty
 * whether the user really let go of it. The company id lives as text in m_options and has to be
 * set before the lists are loaded.
 */
#include "modules/accounting/posting/accounting_parent_dlg.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/gen_journal_grid.h"
#include "controls/parsed_edit.h"
#include "core/accounting/expense_entry.h"
#include "core/accounting/lookups.h"
#include "core/accounting/posting_dates.h"
#include "core/db/dbperm.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/items/open_item.h"
#include "modules/accounting/posting/gl_popup_dlg.h"
#include "modules/accounting/posting/page_state.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using Sheet = ht::recurrence::RecurrenceSheet;

namespace {

// A valid status is not enough: a serial value of 0.0 counts as no date here.
bool dateHeld(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid && date.m_dt != 0.0; }

}  // namespace

CAccountingParentDlg::CAccountingParentDlg(DBPERM* db, QWidget* parent, int initialProperty, int initialUnit)
    : QWidget(parent), m_db(db), m_initialPropertyId(initialProperty), m_initialUnitId(initialUnit)
{
    // Stored as text because the same map is handed to the property list as its restrictions in
    // LoadCompanyLists.
    m_options[QStringLiteral("companyid")] = CNumber::toString(double(GetCurrentCompany(db)), 0);
    m_postingDate.SetStatus(COleDateTime::null);
    ht::Dialog::applyLook(this, ht::Dialog::Look::Page);

    auto* layout = new QVBoxLayout(this);
    m_companyRow = new QHBoxLayout;
    companyLabel = new QLabel(this);
    companyLabel->setObjectName(QStringLiteral("companyLabel"));
    m_companyRow->addWidget(companyLabel, 1);
    layout->addLayout(m_companyRow);

    auto* header = new QGridLayout;
    m_entryNumberEdit = new QLineEdit(this);
    entryNumberLabel = addLabelled(header, 0, 0, QStringLiteral("Entry No."), m_entryNumberEdit, "entryNumberEdit");
    m_advanceCheck = new QCheckBox(QStringLiteral("Next Entry No."), this);
    m_advanceCheck->setObjectName(QStringLiteral("advanceCheck"));
    m_advanceCheck->setChecked(true);
    header->addWidget(m_advanceCheck, 0, 2);
    m_propertyCombo = new CDBCBox<BUILDING>(this);
    addLabelled(header, 1, 0, QStringLiteral("Property"), m_propertyCombo, "propertyCombo");
    m_unitCombo = new CDBCBox<APT>(this);
    addLabelled(header, 1, 2, QStringLiteral("Unit"), m_unitCombo, "unitCombo");
    m_dateCtrl = new ht::DateEdit(QDate::currentDate(), this);
    addLabelled(header, 2, 0, QStringLiteral("Date"), m_dateCtrl, "dateEdit");
    m_periodEdit = new CParsedEdit(this);
    periodLabel = addLabelled(header, 2, 2, QStringLiteral("Posting Period"), m_periodEdit, "periodEdit");
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    layout->addLayout(header);

    m_body = new QGridLayout;
    layout->addLayout(m_body, 1);

    // The action buttons keep to the bottom left.
    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        // Inside a QDialog a push button is auto-default, and the focused one would then take
        // Enter away from "Save and New".
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    saveNewButton = addButton(QStringLiteral("Save and New"), "saveNewButton");
    // Enter means "Save and New", in whatever window the page lies: no dialog of its own gives it a default.
    ht::setDefaultButton(this, saveNewButton);
    saveCloseButton = addButton(QStringLiteral("Save and Close"), "saveCloseButton");
    cancelButton = addButton(QStringLiteral("Cancel"), "cancelButton");
    buttons->addStretch();
    layout->addLayout(buttons);

    // The lambdas call virtual methods, so a page's own override runs when the button is pressed.
    connect(saveNewButton, &QPushButton::clicked, this, [this] { OnSaveAndNew(); });
    connect(saveCloseButton, &QPushButton::clicked, this, [this] { OnSaveAndClose(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancelEntry(); });
    // clicked is emitted for the user's click but not for setChecked, so code that ticks or clears
    // the box has to call UpdateEntryNumberEdit itself, as PrepareNextEntry and recurClicked do.
    connect(m_advanceCheck, &QCheckBox::clicked, this, [this] { UpdateEntryNumberEdit(); });
    connect(m_propertyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            FillUnitList();
    });
    connect(m_unitCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnUnitChange();
    });
    // dateChanged also fires when the program sets another date, so setEntryDate moves the posting
    // period too unless m_periodUserSet holds it.
    connect(m_dateCtrl, &QDateEdit::dateChanged, this, [this] { SetPostingPeriodFromDate(); });
    connect(m_periodEdit, &QLineEdit::textEdited, this, [this] { onPeriodEdited(); });
}

CAccountingParentDlg::~CAccountingParentDlg() = default;

// A second call does nothing. The box stays empty until OnInitDialog fills it, and the hidden name
// label remains in the row because LoadCompanyLists still writes to it.
void CAccountingParentDlg::addCompanyCombo()
{
    if (m_companyCombo)
        return;
    companyLabel->hide();
    m_companyCombo = new CDBCBox<COMPANY>(this);
    auto* label = new QLabel(QStringLiteral("Company"), this);
    label->setBuddy(m_companyCombo);
    m_companyCombo->setObjectName(QStringLiteral("companyCombo"));
    m_companyRow->insertWidget(0, label);
    m_companyRow->insertWidget(1, m_companyCombo, 1);
    m_companyRow->addStretch(1);
    connect(m_companyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnCompanyChange();
    });
}

// Gives -1 when no company was ever set; OnInitDialog treats anything below 1 as no company.
int CAccountingParentDlg::companyId() const
{
    const auto it = m_options.find(QStringLiteral("companyid"));
    return it == m_options.end() ? -1 : CNumber::parseInt(it->second);
}

void CAccountingParentDlg::tell(const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
}

// The save runs only after Yes; any other answer and a refused save both come back as false, so
// the caller need not tell them apart.
bool CAccountingParentDlg::savedForPrint()
{
    return ask(QStringLiteral("You must first save this item before printing. Would you like to save?"),
               QStringLiteral("Save?"), ht::PromptButtons::YesNo, ht::PromptIcon::Information)
        == ht::IDYES
        && savedKeepingEntry();
}

bool CAccountingParentDlg::savedKeepingEntry()
{
    if (!SaveEntry())
        return false;
    // A page that leaves m_itemId at 0 after its save gets a null state, which
    // unchangedSinceOpened reads as "may have changed", so leaving the entry asks again.
    m_openedState = m_itemId > 0 ? entryState() : QString();
    return true;
}

int CAccountingParentDlg::ask(const QString& text, const QString& caption, ht::PromptButtons buttons,
                              ht::PromptIcon icon, int defaultAnswer)
{
    ht::PromptRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultAnswer = defaultAnswer;
    request.parent = this;
    return ht::PromptService::show(request);
}

// Only a stored value of 1 counts as set; without a session the option is off.
bool CAccountingParentDlg::optionSet(const char* key) const
{
    return m_db && CNumber::parseInt(m_db->options.value(QLatin1String(key))) == 1;
}

QLabel* CAccountingParentDlg::addLabelled(QGridLayout* into, int row, int column, const QString& text, QWidget* field,
                                          const char* name)
{
    auto* label = new QLabel(text, this);
    label->setBuddy(field);
    field->setObjectName(QLatin1String(name));
    into->addWidget(label, row, column);
    into->addWidget(field, row, column + 1);
    return label;
}

// A negative row means that no account was refused, and then CheckData must agree as well. If only
// CheckData fails, the grid takes the focus but no cell is picked, since there is no row to point
// at.
bool CAccountingParentDlg::journalAccountsValid(CGenJournalGrid& grid)
{
    const int row = grid.CheckAccountsValid();
    if (row < 0 && grid.CheckData())
        return true;
    tell(QStringLiteral("You must select a valid account for each line that has an amount."));
    grid.setFocus();
    if (row >= 1)
        grid.SetFocusCell(row, CGenJournalGrid::kAccount);
    return false;
}

COleDateTime CAccountingParentDlg::entryDate() const { return COleDateTime(m_dateCtrl->date().startOfDay()); }

// A null or invalid date leaves the control as it is; the time of day is dropped.
void CAccountingParentDlg::setEntryDate(const COleDateTime& date)
{
    if (date.GetStatus() == COleDateTime::valid)
        m_dateCtrl->setDate(date.toQDateTime().date());
}

void CAccountingParentDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page the host placed in a view fills itself once it is on screen;
    // queued, as its first question must not come from inside the showing.
    if (!m_initialised && !m_initQueued) {
        // Set when the call is queued, not when it runs, so a page hidden and shown again in
        // between does not queue a second one. With the page as the timer's context, the call is
        // dropped if the page is destroyed first.
        m_initQueued = true;
        QTimer::singleShot(0, this, [this] { initialisePage(); });
    }
}

void CAccountingParentDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape stops here: the view window or the sheet around the page would close on it.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // The keypad flag is ignored in the test above, but Escape with Shift, Ctrl or Alt goes on
        // to QWidget. Accepting the event is what keeps it from travelling up to the parent.
        event->accept();
        OnCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CAccountingParentDlg::loadPage(Sheet* pageSheet)
{
    // The sheet has to be known before the page is filled: entryState reads its rule, and endPage
    // would otherwise close a view window instead of pressing the sheet's button.
    m_sheet = pageSheet;
    return initialisePage();
}

bool CAccountingParentDlg::initialisePage()
{
    // Read before OnInitDialog, which sets m_initialised. On later calls the state must not be
    // taken again, or the user's edits would pass for the stored entry.
    const bool first = !m_initialised;
    const bool open = OnInitDialog();
    // What a page sets up after the base opened its entry (a template's Recur box) is the entry as opened too.
    if (first && open && !m_openedState.isNull())
        m_openedState = entryState();
    return open;
}

// Fills the page in a fixed order: company, controls, company record, lists, and only then the
// entry, which needs the lists to select from. A repeated call does no work and only reports
// whether the page is still open.
bool CAccountingParentDlg::OnInitDialog()
{
    if (m_initialised)
        return !m_closed;
    // Set before anything is asked or loaded, so a further call arriving meanwhile does not start
    // the filling again.
    m_initialised = true;
    m_font = QFont(QStringLiteral("Arial"), 13, 900);
    SetCompany(GetItemCompany());
    if (companyId() < 1) {
        tell(QString::fromLatin1(accounting::kChooseCompanyFirst));
        OnCancelEntry();
        m_closed = true;
        return false;
    }
    if (optionSet("posting_period")) {
        m_periodEdit->SetType(CParsedEdit::MonthYear);
    } else {
        m_periodEdit->hide();
        periodLabel->hide();
    }
    // Filled even when the field is hidden, because ValidateEntry parses its text either way and
    // would refuse an empty one.
    m_periodEdit->setText(COleDateTime::GetCurrentTime().Format(QStringLiteral("%m/%Y")));
    InitControls();
    // Every company to choose from; the page's own is chosen.
    const COMPANY* chosen = nullptr;
    if (m_companyCombo) {
        std::map<QString, QString> all;
        m_companyCombo->SetData(m_db, all, false);
        m_companyCombo->SetCurSelData(companyId(), 0);
        chosen = dynamic_cast<const COMPANY*>(m_companyCombo->GetCurData());
    }
    // The record behind the company box is used when it matches; without a box, or when the
    // company is not in its list, the record is read by id.
    if (chosen && chosen->GetID() == companyId()) {
        m_company = *chosen;
    } else {
        m_company.SetDB(m_db);
        m_company.PutID(companyId());
        CDBItem::GetItem(&m_company);
    }
    m_company.SetDB(m_db);
    ReloadLists();
    UpdateEntryNumberEdit();
    // An id given through setItemId before the page is filled decides this: that entry is opened
    // and "Save and New" is disabled, otherwise a new entry starts.
    if (m_itemId < 1) {
        PrepareNextEntry();
    } else {
        openEntry(m_itemId);
        saveNewButton->setEnabled(false);
    }
    return true;
}

void CAccountingParentDlg::LoadCompanyLists()
{
    m_company.SetDB(m_db);
    m_company.LoadAccounts();
    companyLabel->setText(QStringLiteral("Company Name: ") + m_company.name);
    std::map<QString, QString> restrictions;
    // Above 0 the property list is limited by m_options, that is by the company; otherwise the map
    // stays empty and sets no limit.
    if (CNumber::parseInt(m_db->options.value(QStringLiteral("hide_buildings"))) > 0)
        restrictions = m_options;
    m_propertyCombo->SetData(m_db, restrictions, false);
    m_propertyCombo->insertItem(0, m_noneText);
    // "[None]" carries -1, so a value below 1 means "no property" wherever the box is read.
    m_propertyCombo->SetItemData(0, -1);
    m_propertyCombo->SetCurSelData(m_company.buildingid, 0);
    FillUnitList();
    // The company's own property goes first. The one given to the constructor is tried only when
    // that chose nothing, and its unit can be selected only after the units of that property are
    // loaded.
    if (m_propertyCombo->GetData() < 1) {
        m_propertyCombo->SetCurSelData(m_initialPropertyId, 0);
        if (m_propertyCombo->GetData() < 1) {
            m_propertyCombo->setCurrentIndex(0);
        } else {
            std::map<QString, QString> units{{QStringLiteral("buildingid"),
                                              QString::number(m_propertyCombo->GetData())},
                                             {QStringLiteral("inunit"), QStringLiteral("3")}};
            m_unitCombo->SetData(m_db, units, false);
            m_unitCombo->setEnabled(true);
            selectNone(m_unitCombo);
            m_unitCombo->SetCurSelData(m_initialUnitId, 0);
            OnUnitChange();
        }
    }
    // The date moves to the start of the current period only if the company has one. The year
    // start merely must not be invalid, so a null one passes, while the period start must be a
    // real date.
    const ht::CompanyDates dates = ht::companyDates(*m_db, companyId());
    if (m_company.current_period > 0 && dates.yearStart.GetStatus() != COleDateTime::invalid
        && dateHeld(dates.periodStart))
        setEntryDate(dates.periodStart);
}

void CAccountingParentDlg::selectNone(CDBCBox<APT>* box)
{
    // A list loaded afresh gets "[None]", chosen; the same property's list
    // keeps it and the unit chosen in it, as does one with a unit of that name.
    if (box->FindStringExact(m_noneText) < 0) {
        box->insertItem(0, m_noneText);
        box->SetItemData(0, -1);
        box->setCurrentIndex(0);
    }
}

// Without a property the unit box is only disabled and keeps its rows. OnUnitChange runs in both
// cases, so the page can follow a property that was taken away as well as a new one.
void CAccountingParentDlg::FillUnitList()
{
    const int property = m_propertyCombo->GetData();
    if (property < 1) {
        m_unitCombo->setEnabled(false);
    } else {
        m_unitCombo->setEnabled(true);
        std::map<QString, QString> units{{QStringLiteral("buildingid"), QString::number(property)},
                                         {QStringLiteral("inunit"), QStringLiteral("3")}};
        m_unitCombo->SetData(m_db, units, false);
        selectNone(m_unitCombo);
    }
    OnUnitChange();
}

// Keeps the period in step with the date until the user types a period; from then on the typed one
// stays until PrepareNextEntry clears the flag. 5 March 2025 writes "3/2025", an invalid day
// "-1/-1".
void CAccountingParentDlg::SetPostingPeriodFromDate()
{
    if (m_periodUserSet)
        return;
    const QDate day = m_dateCtrl->date();
    m_settingPeriod = true;
    m_periodEdit->setText(day.isValid() ? QStringLiteral("%1/%2").arg(day.month()).arg(day.year())
                                        : QStringLiteral("-1/-1"));
    m_settingPeriod = false;
}

void CAccountingParentDlg::onPeriodEdited()
{
    // Only the user's typing, not the program's writing.
    if (!m_settingPeriod)
        m_periodUserSet = true;
}

// A page that hides "Next Entry No." has none: its number is always the user's.
void CAccountingParentDlg::UpdateEntryNumberEdit()
{
    // isHidden asks whether the box itself was hidden, not whether it is on screen, so the answer
    // also holds before the page is shown.
    m_entryNumberEdit->setEnabled(m_advanceCheck->isHidden() || !m_advanceCheck->isChecked());
}

int CAccountingParentDlg::storedItemCompany(const ht::SqlFragment& table)
{
    if (m_itemId > 0) {
        CResultSet company = m_db->MakeResultSet(ht::sql("SELECT companyid FROM ? WHERE id = ?", table, m_itemId));
        if (const CRow row = company.GetNextRow())
            return row("companyid").intVal();
    }
    return GetCurrentCompany(m_db);
}

void CAccountingParentDlg::SetCompany(int id) { m_options[QStringLiteral("companyid")] = QString::number(id); }

bool CAccountingParentDlg::LoadItem(int)
{
    // A visible period counts as the user's own, so that setting a loaded entry's date does not
    // overwrite its posting month. The returned value is this same flag: false from here means a
    // hidden field, not a failed load.
    m_periodUserSet = !m_periodEdit->isHidden();
    return m_periodUserSet;
}

bool CAccountingParentDlg::openEntry(int id)
{
    const bool loaded = LoadItem(id);
    // The state is taken only if the page's LoadItem really made `id` its current entry. Otherwise
    // it is null, and leaving the page asks about saving.
    m_openedState = m_itemId > 0 && m_itemId == id ? entryState() : QString();
    return loaded;
}

QString CAccountingParentDlg::entryState() const
{
    // A template's repeat rule sits in the sheet beside the page, and its save writes it too.
    return accounting::shownState(*this) + QChar(0x1f) + (m_sheet ? m_sheet->ruleText() : QString());
}

bool CAccountingParentDlg::unchangedSinceOpened() const
{
    return m_itemId > 0 && !m_openedState.isNull() && m_openedState == entryState();
}

// Clears the way for a new entry. Overrides must end up with IsEmpty true if closing is to work,
// since OnCancelEntry and mayClose test it after this has run.
void CAccountingParentDlg::PrepareNextEntry()
{
    // The choice is reset before FillUnitList, which reads the property to decide which units to
    // load.
    if (optionSet("reset_building")) {
        m_unitCombo->SetCurSelData(-1, 0);
        m_propertyCombo->SetCurSelData(-1, 0);
    }
    FillUnitList();
    // m_itemId is still the old entry's here, which is why it is zeroed further down. After a
    // stored entry, or with the box ticked, the box ends up ticked and the number is left alone;
    // for a new entry with the box cleared, or a page that hides it, the typed number moves on to
    // the next.
    if (!m_advanceCheck->isHidden() && (m_itemId != 0 || m_advanceCheck->isChecked()))
        m_advanceCheck->setChecked(true);
    else
        m_entryNumberEdit->setText(ht::nextEntryNumber(m_entryNumberEdit->text()));
    UpdateEntryNumberEdit();
    m_itemId = 0;
    m_openedState = QString();
    // The next entry follows its date again: one dated 5 March 2025 shows "03/2025".
    m_periodUserSet = false;
    m_settingPeriod = true;
    m_periodEdit->setText(entryDate().Format(QStringLiteral("%m/%Y")));
    m_settingPeriod = false;
}

bool CAccountingParentDlg::ValidateEntry()
{
    // An empty entry is refused without a message.
    if (IsEmpty())
        return false;
    const QString period = m_periodEdit->text();
    // Asked only if the option is on and the page has not cleared m_warnNoProperty; No is the
    // default answer.
    if (m_propertyCombo->GetData() < 1 && optionSet("warn_on_none") && m_warnNoProperty) {
        if (ask(QStringLiteral("You have not selected a property. Are you sure you want to continue?"),
                QStringLiteral("No property selected!"), ht::PromptButtons::YesNo, ht::PromptIcon::None, ht::IDNO)
            != ht::IDYES) {
            m_propertyCombo->setFocus();
            return false;
        }
    }
    // Parsed once but judged twice: a period without a slash is refused before the lines are
    // checked, other bad periods only after them.
    const ht::TypedPeriod typed = ht::parsePostingPeriod(period);
    if (typed.state == ht::TypedPeriod::NoSlash) {
        tell(QStringLiteral("The inputted posting period is not valid. Please retype it in."));
        m_periodEdit->setFocus();
        return false;
    }
    if (!CheckLines()) {
        tell(QStringLiteral("One of your expense lines does not have a valid GL account set. Please correct the "
                                  "line, or remove it."));
        return false;
    }
    if (typed.state != ht::TypedPeriod::Valid) {
        tell(QStringLiteral("The inputted posting period is not valid. Please input a valid period."));
        m_periodEdit->setFocus();
        return false;
    }
    // A typed period posts on its first day, so "03/2025" gives 1 March 2025 whatever the entry's
    // date; otherwise the entry's date is used. The member is set even if the check that follows
    // refuses it.
    m_postingDate = m_periodUserSet ? typed.firstDay : entryDate();
    return CheckPostingDate(m_postingDate);
}

bool CAccountingParentDlg::CheckPostingDate(const COleDateTime& date)
{
    const ht::CompanyDatesOutcome outcome = ht::confirmCompanyDates(m_db, ht::companyDates(*m_db, companyId()), date, this);
    // Only a stop on the period moves the focus, to the period field or, where that is hidden, to
    // the date. The cast gives both branches of the conditional one pointer type.
    if (outcome == ht::CompanyDatesOutcome::PeriodStopped)
        (!m_periodEdit->isHidden() ? static_cast<QWidget*>(m_periodEdit) : m_dateCtrl)->setFocus();
    return outcome == ht::CompanyDatesOutcome::Passed;
}

void CAccountingParentDlg::OnSaveAndNew()
{
    // A refused save leaves the entry on the page for the user to correct.
    if (SaveEntry())
        PrepareNextEntry();
}

// Cancel, or Yes followed by a refused save, leaves the entry in place and reports nothing;
// callers find out through IsEmpty.
void CAccountingParentDlg::OnNewEntry()
{
    if (IsEmpty() || unchangedSinceOpened()) {
        PrepareNextEntry();
        return;
    }
    const int answer = ask(QStringLiteral("Would you like to save the current item?"), QStringLiteral("Save?"),
                           ht::PromptButtons::YesNoCancel, ht::PromptIcon::Information);
    if (answer == ht::IDYES)
        OnSaveAndNew();
    else if (answer == ht::IDNO)
        PrepareNextEntry();
}

void CAccountingParentDlg::OnFileOpen() { OpenExistingItem(); }

void CAccountingParentDlg::OpenExistingItem()
{
    OnNewEntry();
    // Still holding an entry means the user kept it, so no other one is opened over it.
    if (!IsEmpty())
        return;
    // The page's own dialog: the page was opened under its own right, and
    // the export's right is for the other modules that ask for a document.
    if (const int chosen = COpenItem::choose(m_db, this, companyId(), GetDocumentKind()); chosen > 0)
        openEntry(chosen);
}

void CAccountingParentDlg::OnDeleteEntry()
{
    // A new entry has nothing stored, so it is cleared without a question.
    if (m_itemId == 0) {
        PrepareNextEntry();
        return;
    }
    // The date tested is m_postingDate, not the one in the date box, so a page that loads an entry
    // has to set it.
    if (!CheckPostingDate(m_postingDate))
        return;
    if (ask(QStringLiteral("Are you sure you would like to delete the current entry?"), QStringLiteral("Are you sure?"),
            ht::PromptButtons::YesNo, ht::PromptIcon::Error)
            == ht::IDYES
        && DeleteItem())
        PrepareNextEntry();
}

bool CAccountingParentDlg::deletedOrGone(accounting::RemovalOutcome outcome, const QString& failure)
{
    if (outcome != accounting::RemovalOutcome::Failed)
        return true;
    tell(failure);
    return false;
}

// Without an override there are no lines, and ShowGLPosting only tells the user so.
std::vector<EXPENSEENTRY> CAccountingParentDlg::GetGLLines() { return {}; }

void CAccountingParentDlg::ShowGLPosting()
{
    std::vector<EXPENSEENTRY> lines = GetGLLines();
    if (lines.empty()) {
        tell(QStringLiteral("No items to be posted to the GL."));
        return;
    }
    // What the save would write, for the user to look at before posting.
    CGLPopupDlg popup(m_db, companyId(), this);
    // `lines` is given up here; from now on the popup holds them, and both hooks have to use
    // popup.m_lines.
    popup.m_lines = std::move(lines);
    BeforeGLPosting(popup);
    if (popup.DoModal() == ht::Dialog::IDOK)
        AfterGLPosting(popup);
}

void CAccountingParentDlg::OnCompanyChange()
{
    const auto* chosen = m_companyCombo ? dynamic_cast<const COMPANY*>(m_companyCombo->GetCurData()) : nullptr;
    if (!chosen || chosen->GetID() < 1)
        return;
    // The id has to change before ReloadLists, because the lists and period dates are read for
    // companyId().
    SetCompany(chosen->GetID());
    m_company = *chosen;
    m_company.SetDB(m_db);
    ReloadLists();
    update();
}

void CAccountingParentDlg::changeCompanyToNewEntry()
{
    // With no company chosen or just one in the list, the question is skipped. On No the box goes
    // back to companyId(), which still names the old company because nothing has been set yet.
    if (m_companyCombo->GetData() > 0 && m_companyCombo->count() > 1
        && ask(QStringLiteral("Are you sure you want to change companies? You will lose all work done on this screen."),
               QStringLiteral("Change Company?"), ht::PromptButtons::YesNo, ht::PromptIcon::None, ht::IDNO)
            != ht::IDYES) {
        m_companyCombo->SetCurSelData(companyId(), 0);
        return;
    }
    // Named with its class to bypass the virtual call: a page whose OnCompanyChange calls this
    // method would otherwise call itself without end.
    CAccountingParentDlg::OnCompanyChange();
    PrepareNextEntry();
}

void CAccountingParentDlg::OnSaveAndClose()
{
    if (!SaveEntry())
        return;
    // The entry is cleared before the page ends, so the closing question in mayClose finds nothing
    // left to ask about.
    PrepareNextEntry();
    endPage(Sheet::Ok);
}

void CAccountingParentDlg::OnCancelEntry()
{
    OnNewEntry();
    // If the user chose to stay or the save was refused, the entry is still there and the page
    // stays open.
    if (IsEmpty())
        endPage(Sheet::Cancel);
}

void CAccountingParentDlg::recurClicked(bool on)
{
    if (m_sheet)
        m_sheet->recurChanged(entryDate(), on);
    // Cleared both when the box is ticked and when it is unticked, so the number is open for
    // typing either way once UpdateEntryNumberEdit has run.
    m_advanceCheck->setChecked(false);
    m_periodEdit->setEnabled(!on);
    m_advanceCheck->setEnabled(!on);
    UpdateEntryNumberEdit();
}

void CAccountingParentDlg::endPage(Sheet::Button button)
{
    if (m_sheet)
        m_sheet->pressButton(button);
    else
        ht::closeViewWindow(this);
}

bool CAccountingParentDlg::mayClose()
{
    OnNewEntry();
    return IsEmpty();
}

int CAccountingParentDlg::queryClose() { return mayClose() ? 0 : 1; }

// The page puts nothing in the tree; it uses the call to have the frame show its context category,
// if there is a frame.
int CAccountingParentDlg::FillList(QTreeWidget*)
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->showContextCategory(kContextCategory);
    return 0;
}

bool CAccountingParentDlg::OnCommand(int id)
{
    switch (id) {
    case kNewItem: OnNewEntry(); return true;
    case kOpenItem: OnFileOpen(); return true;
    case kSaveItem: OnSaveAndNew(); return true;
    case kPrintItem: OnPrintEntry(); return true;
    case kDeleteItem: OnDeleteEntry(); return true;
    case kShowGL: ShowGLPosting(); return true;
    default: return false;
    }
}

bool CAccountingParentDlg::isCommandEnabled(int id) const
{
    // Goes by id ranges, not by the list in OnCommand: a new command outside 57600 to 59413 and
    // 32783 to 32787 stays disabled until it is added here.
    return (id >= 57600 && id <= 59413) || (id >= kDeleteItem && id <= kShowGL);
}
