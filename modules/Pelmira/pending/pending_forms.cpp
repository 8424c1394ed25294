/*
 * Lists the notes filed under the pending forms' table ID and lets the user delete, move or send
 * the ticked ones. OnUpdate first takes the property to show, then the session, which fills the
 * boxes and loads the list. Every filter control leads to Refresh, which builds its filter anew
 * from what the controls hold, so no second copy of the filter can go stale. The check marks are
 * the selection: each action reads them back from the list when it runs, and a reload clears them.
 */
#include "modules/Pelmira/pending/pending_forms.h"

#include "controls/date_edit.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/records/sql_statement.h"
#include "modules/Pelmira/forms/save_form_note.h"
#include "platform/default_button.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace {

// The notes list's columns for forms sent to tenants.
constexpr int kPropertyColumn = 0;
constexpr int kUnitColumn = 1;
constexpr int kDateColumn = 5;

// Texts a form's description holds, by form type, as the notes query's
// alternatives (matched as plain text).
QString descriptionAlternatives(int formType)
{
    // The value is the form type box's current index. AllForms and a box without a selection (-1)
    // both reach the default, which names no description to look for.
    switch (formType) {
    case CPendingForms::EvictionForms:
        return QStringLiteral("Form Eviction%' OR description LIKE '%Form N4%' OR description LIKE '%Form L%' OR "
                              "description LIKE '%Form Form 7");
    case CPendingForms::IncreaseForms:
        return QStringLiteral("Form Increase%' OR description LIKE '%Form N1%' OR description LIKE '%Form Form 5");
    default:
        return QString();
    }
}

// A date edit holds some day even while it is disabled, so the check box alone decides whether
// that day counts. Unchecked gives the null date, meaning no bound on that side.
COleDateTime pickedDay(const QCheckBox* checked, const QDateEdit* date)
{
    return checked->isChecked() ? COleDateTime::fromDate(date->date()) : ht::nullDate();
}

}  // namespace

CPendingForms::CPendingForms(QWidget* parent)
    : QWidget(parent), tabs(new CNoteTabCtrl(this)), propertyBox(new CDBCBox<BUILDING>(this)),
      formTypeBox(new QComboBox(this)), fromChecked(new QCheckBox(tr("From"), this)),
      fromDate(new ht::DateEdit(QDate::currentDate(), this)), toChecked(new QCheckBox(tr("To"), this)),
      toDate(new ht::DateEdit(QDate::currentDate(), this)),
      deleteButton(new QPushButton(tr("Delete Selected Forms"), this)),
      keepRecordBox(new QCheckBox(tr("Keep record of form in Tenant File after deletion"), this)),
      moveButton(new QPushButton(tr("Move to Tenant File"), this)), selectAllLink(new CWndHyperlink(this)),
      selectNoneLink(new CWndHyperlink(this)), userBox(new QComboBox(this)), sendButton(new QPushButton(tr("Send"), this)),
      closeButton(new QPushButton(tr("Close"), this))
{
    tabs->AddTab(-1, tr("Pending Forms"), pelmira::kPendingFormNotes);
    // The order must match FormType, because Refresh passes the row's index on as the form type:
    // Eviction is row 1 and EvictionForms is 1.
    formTypeBox->addItems({tr("All"), tr("Eviction"), tr("Increase")});
    // Both dates start without a day: no bound.
    fromDate->setEnabled(false);
    toDate->setEnabled(false);
    keepRecordBox->setChecked(true);
    selectAllLink->setText(tr("Select All"));
    selectNoneLink->setText(tr("Select None"));
    // Editable, so that forms can also go to a user who is not among the earlier recipients listed
    // here. The typed name is checked when sending.
    userBox->setEditable(true);

    auto* layout = new QGridLayout(this);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(tr("Property"), this));
    filters->addWidget(propertyBox, 1);
    filters->addWidget(new QLabel(tr("Form Type"), this));
    filters->addWidget(formTypeBox);
    auto* range = new QGroupBox(tr("Date Range"), this);
    auto* dates = new QHBoxLayout(range);
    dates->addWidget(fromChecked);
    dates->addWidget(fromDate);
    dates->addWidget(toChecked);
    dates->addWidget(toDate);
    filters->addWidget(range);
    layout->addLayout(filters, 0, 0, 1, 4);
    layout->addWidget(tabs, 1, 0, 1, 4);
    layout->addWidget(selectAllLink, 2, 0);
    layout->addWidget(selectNoneLink, 2, 1, Qt::AlignLeft);
    layout->addWidget(deleteButton, 3, 0);
    layout->addWidget(keepRecordBox, 3, 1, 1, 2);
    layout->addWidget(moveButton, 3, 3);
    auto* send = new QHBoxLayout;
    send->addWidget(new QLabel(tr("Send selected forms to another user"), this));
    send->addWidget(new QLabel(tr("Username"), this));
    send->addWidget(userBox, 1);
    send->addWidget(sendButton);
    layout->addLayout(send, 4, 0, 1, 3);
    layout->addWidget(closeButton, 4, 3);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(2, 1);

    // The box reports several kinds of event through one signal; only a changed selection reloads
    // the list.
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            Refresh();
    });
    connect(formTypeBox, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    // Both bounds work alike: the check box enables its own date, and either control reloads the
    // list. The lambda copies the date pointer under the same name because a structured binding
    // cannot be captured directly before C++20.
    for (auto [checked, date] : {std::pair{fromChecked, fromDate}, std::pair{toChecked, toDate}}) {
        connect(checked, &QCheckBox::toggled, this, [this, date = date](bool on) {
            date->setEnabled(on);
            Refresh();
        });
        connect(date, &QDateEdit::dateChanged, this, [this] { Refresh(); });
    }
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { tickAll(true); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { tickAll(false); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(moveButton, &QPushButton::clicked, this, [this] { OnMove(); });
    connect(sendButton, &QPushButton::clicked, this, [this] { OnSend(); });
    // Closes the top-level window that holds the view, not just this widget.
    connect(closeButton, &QPushButton::clicked, this, [this] { window()->close(); });
    // "Close" is the form's button 1, the OK that Enter presses.
    ht::setDefaultButton(this, closeButton);
}

CPendingForms::~CPendingForms() = default;

// The opened hint must come before the session hint: initialise() selects m_propertyId while
// filling the property box, so a property arriving later would not be shown. The session is kept
// as a plain pointer for all later queries and is not deleted here.
void CPendingForms::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // The entry's property, else the frame's.
        m_propertyId = entry->building_id >= 1 ? entry->building_id : entry->context_building_id;
    } else if (hint == SessionHint && session) {
        m_db = session;
        initialise();
    }
}

CNotesList* CPendingForms::notesList() const { return tabs->GetListCtrl(); }

void CPendingForms::initialise()
{
    tabs->Init(m_db, -1);
    tabs->SetAutoWrite(1);
    userBox->clear();
    // Suggests the users this database user has sent to before.
    CResultSet users = m_db->MakeResultSet(
        ht::sql("SELECT user_to FROM sent_users WHERE username = ?", m_db->GetUser()), this);
    for (CRow row = users.GetNextRow(); row; row = users.GetNextRow())
        userBox->addItem(row(0).str());
    // Adding the first name makes it current. Setting -1 undoes that and empties the edit field,
    // so nobody is preselected as the recipient.
    userBox->setCurrentIndex(-1);
    {
        // Signals are blocked while the box is filled and the property chosen. Otherwise each
        // change could reload the list from half-set filters; the one Refresh at the end does the
        // loading.
        const QSignalBlocker quiet(propertyBox);
        propertyBox->SetData(m_db, false);
        propertyBox->InsertAllRow();
        propertyBox->SetCurSelData(m_propertyId, 0);
    }
    {
        const QSignalBlocker quiet(formTypeBox);
        // A repeated session hint thus starts again with all form types, while the date range
        // stays as the user set it.
        formTypeBox->setCurrentIndex(AllForms);
    }
    Refresh();
}

void CPendingForms::Refresh()
{
    // The filter controls are connected from construction on, so a change can arrive before there
    // is a session to query.
    if (!m_db)
        return;
    NOTESFILTER filter;
    const int property = propertyBox->currentIndex() >= 0 ? propertyBox->GetData() : -1;
    // Only a positive ID limits the list to one property: 12 stays 12, while 0 or no selection
    // becomes -1.
    filter.building_id = property > 0 ? property : -1;
    filter.date_from = pickedDay(fromChecked, fromDate);
    filter.date_to = pickedDay(toChecked, toDate);
    filter.description = descriptionAlternatives(formTypeBox->currentIndex());
    filter.table_id = pelmira::kPendingFormNotes;
    filter.record_id = -1;
    filter.order = 0;
    CNotesList* list = notesList();
    list->SetFilter(filter);
    list->SetData(m_db);
    // A tree item shows a check box only once it has a check state, so each reloaded row needs one
    // set. This is also why ticks do not survive a filter change.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        list->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
    list->resizeColumnToContents(0);
    // Keeps the first column at least as wide as its heading: with a width of 60 and a heading
    // that needs 90, it becomes 90.
    const int heading = list->header()->sectionSizeHint(0);
    if (list->columnWidth(0) < heading)
        list->setColumnWidth(0, heading);
}

void CPendingForms::tickAll(bool ticked)
{
    CNotesList* list = notesList();
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        list->topLevelItem(row)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

// Built on tickedRows(), so deleting, moving and sending all agree on which rows count.
std::vector<int> CPendingForms::tickedIds() const
{
    std::vector<int> ids;
    for (const pelmira::PendingFormRow& row : tickedRows())
        ids.push_back(row.noteId);
    return ids;
}

std::vector<pelmira::PendingFormRow> CPendingForms::tickedRows() const
{
    std::vector<pelmira::PendingFormRow> rows;
    CNotesList* list = notesList();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        const NOTESINFO* note = list->noteOfRow(row);
        // Rows without a note or with an ID of 0 or less are skipped even when ticked. The texts
        // must follow the field order of PendingFormRow, date, unit, property, which is the
        // reverse of the column order; all are strings, so a swap would still compile.
        if (item->checkState(0) == Qt::Checked && note && note->ID > 0)
            rows.push_back({note->ID, item->text(kDateColumn), item->text(kUnitColumn), item->text(kPropertyColumn)});
    }
    return rows;
}

namespace {

// "Question!" with Yes and No, No the default.
bool confirmed(const QString& text, ht::PromptIcon icon, QWidget* parent)
{
    ht::PromptRequest request;
    request.text = text;
    request.caption = QStringLiteral("Question!");
    request.buttons = ht::PromptButtons::YesNo;
    request.icon = icon;
    request.parent = parent;
    request.defaultAnswer = ht::IDNO;
    // Any answer other than Yes counts as a refusal.
    return ht::PromptService::show(request) == ht::IDYES;
}

}  // namespace

// The result is not needed here, since deletePendingForms() tells the user about a failure itself.
// The list is reloaded either way and shows what the database now holds. With nothing ticked the
// call changes nothing.
void CPendingForms::OnDelete()
{
    if (!m_db || !confirmed(QStringLiteral("Are you sure you would like to delete the selected forms?"),
                            ht::PromptIcon::Error, this))
        return;
    pelmira::deletePendingForms(*m_db, tickedIds(), keepRecordBox->isChecked(), this);
    Refresh();
}

// Moved forms get the tenant file's table ID, so the reload, which asks for pending ones only,
// drops them from the list.
void CPendingForms::OnMove()
{
    if (!m_db || !confirmed(QStringLiteral("Are you sure you would like to move the selected forms?"),
                            ht::PromptIcon::Warning, this))
        return;
    pelmira::movePendingForms(*m_db, tickedIds(), this);
    Refresh();
}

// Sending leaves the forms pending, so there is no question and no reload, and the ticks stay for
// sending the same forms to someone else. The success message is passed as a callback because it
// may appear only after the transaction has committed.
void CPendingForms::OnSend()
{
    if (!m_db)
        return;
    pelmira::sendPendingForms(*m_db, userBox->currentText(), tickedRows(), this, [this] {
        ht::PromptService::show(QStringLiteral("Forms sent successfully."), ht::PromptButtons::Ok,
                                ht::PromptIcon::None, this, QApplication::applicationName());
    });
}
