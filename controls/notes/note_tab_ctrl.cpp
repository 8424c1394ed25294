/*
 * Shows several sets of notes through one list widget by copying: storeListNotes puts the list's
 * notes back into the set named by m_listSet, and tabChanged copies another set in. Between the
 * two the list's copy is the current one, so GetData, WriteData and takeOtherResult store it
 * first. Host pages sit in the same stack and leave m_listSet alone. Results from editors whose
 * set is not shown arrive through takeOtherResult, which the list calls.
 */
#include "controls/notes/note_tab_ctrl.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/notes/template_button.h"
#include "core/db/transaction_scope.h"

#include <QPointer>

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

CNoteTabCtrl::CNoteTabCtrl(QWidget* parent)
    : QWidget(parent), m_bar(new QTabBar(this)), m_stack(new QStackedWidget(this)), m_list(new CNotesList(m_stack)),
      m_button(new CTemplateButton(nullptr, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);
    m_bar->setExpanding(false);
    m_stack->addWidget(m_list);
    m_list->SetOwnerWindow(parent);
    m_button->setText(QStringLiteral("Add.."));
    m_button->setFont(font());
    connect(m_button, &CTemplateButton::templateChosen, m_list, &CNotesList::OnAddTemplate);
    connect(m_bar, &QTabBar::currentChanged, this, &CNoteTabCtrl::tabChanged);
    m_list->setOtherHome([this](int tableId, const ht::HeldKey& key, bool isNew, const NOTESINFO& result) {
        return takeOtherResult(tableId, key, isNew, result);
    });
    m_button->raise();
}

// A host's page becomes the stack's child when added and goes with it; a page
// that the host destroys first has already left the stack by then.
CNoteTabCtrl::~CNoteTabCtrl() = default;

int CNoteTabCtrl::AddTab(int index, const QString& caption, int tableId)
{
    const int tab = m_sets.addTab(index, caption, tableId);
    // Inserting into an empty bar makes the new tab current and would signal tabChanged; blocked,
    // no tab is shown before Init or SetData chooses one.
    const QSignalBlocker block(m_bar);
    m_bar->insertTab(tab, caption);
    return tab;
}

int CNoteTabCtrl::AddOtherTab(int index, const QString& caption, QWidget* page)
{
    const int tab = m_sets.addTab(index, caption, -1);
    // The tab is already counted, so indexOfTab gives the page's place among the host pages, note
    // tabs left out.
    m_pages.insert(m_pages.begin() + m_sets.indexOfTab(tab), page);
    if (page)
        m_stack->addWidget(page);
    const QSignalBlocker block(m_bar);
    m_bar->insertTab(tab, caption);
    return tab;
}

void CNoteTabCtrl::SetDB(DBPERM* db)
{
    m_sets.setDb(db);
    m_button->SetDB(db);
    m_list->SetDB(db);
}

void CNoteTabCtrl::SetAutoWrite(int on) { m_list->SetAutoWrite(on); }

// Works without a record too: with id 0 and a session, tab 0 is shown with the sets as they are.
// The bar's signal is blocked and tabChanged called by hand, because selecting a tab that is
// already current would signal nothing.
void CNoteTabCtrl::Init(DBPERM* db, int recordId)
{
    m_currentSet = 0;
    m_currentTab = -1;
    m_listSet = -1;
    emit initialised();
    if (db)
        SetDB(db);
    if (recordId != 0 && m_sets.db()) {
        SetData(recordId, m_sets.db());
    } else if (m_sets.db() && m_bar->count() > 0) {
        const QSignalBlocker block(m_bar);
        m_bar->setCurrentIndex(0);
        tabChanged(0);
    }
    m_list->SetDB(m_sets.db());
}

void CNoteTabCtrl::SetData(int recordId, DBPERM* db)
{
    SetDB(db);
    m_sets.setRecordId(recordId);
    // The list's notes are the other record's: they are not stored into the new sets.
    m_currentTab = -1;
    m_listSet = -1;
    m_list->forgetNewNotes();
    // Each note tab loads through the list, which takes its columns from what it loads: tab 0 last, so the list
    // is left with tab 0's.
    const int tabs = int(m_sets.tabs().size());
    // With three tabs the order is 1, 2, 0; with no tabs the loop does not run, so the remainder
    // by zero never happens.
    for (int i = 1; i <= tabs; ++i) {
        const int tab = i % tabs;
        if (!m_sets.isNoteTab(tab))
            continue;
        const int tableId = m_sets.tabs()[size_t(tab)].tableId;
        m_list->SetData(tableId, recordId, db, ht::NoteSets::orderOf(tableId));
        m_sets.set(m_sets.indexOfTab(tab)) = m_list->notes();
    }
    const QSignalBlocker block(m_bar);
    m_bar->setCurrentIndex(0);
    tabChanged(0);
}

void CNoteTabCtrl::SetData(DBPERM* db)
{
    SetDB(db);
    m_sets.forget(db);
    m_list->forgetNewNotes();
    // m_listSet may still name a set, so the list is emptied as well; otherwise the next
    // storeListNotes would put the old record's notes back.
    m_list->setNotes({});
    m_list->UpdateData(0);
}

// Has to run before m_listSet changes or a set is read, or edits made in the list are lost.
void CNoteTabCtrl::storeListNotes()
{
    if (m_listSet >= 0)
        m_sets.set(m_listSet) = m_list->notes();
}

// Puts the result into the first note tab with this table id. False, when that set is the list's
// own, the note is gone or no tab matches, makes the list warn the user that nothing was saved.
bool CNoteTabCtrl::takeOtherResult(int tableId, const ht::HeldKey& key, bool isNew, const NOTESINFO& result)
{
    storeListNotes();
    for (int tab = 0; tab < int(m_sets.tabs().size()); ++tab) {
        if (!m_sets.isNoteTab(tab) || m_sets.tabs()[size_t(tab)].tableId != tableId)
            continue;
        const int set = m_sets.indexOfTab(tab);
        // The list's own set was looked at by the list.
        if (set == m_listSet)
            return false;
        std::vector<NOTESINFO>& notes = m_sets.set(set);
        NOTESINFO* held = isNew ? nullptr : ht::findHeld(notes, key, CNotesList::keyOf);
        if (isNew)
            notes.push_back(result);
        else if (held && !CNotesList::isRemoved(*held))
            CNotesList::mergeResult(*held, result);
        else
            return false;
        if (m_list->autoWrite())
            WriteData();
        return true;
    }
    return false;
}

void CNoteTabCtrl::tabChanged(int tab)
{
    // Comes first, while m_listSet still names the set being left.
    storeListNotes();
    m_currentTab = tab;
    m_currentSet = m_sets.indexOfTab(tab);
    if (tab < 0)
        return;
    // A page of the host's leaves the list holding the last note tab's set.
    if (!m_sets.isNoteTab(tab)) {
        m_button->hide();
        QWidget* page = m_currentSet >= 0 && m_currentSet < int(m_pages.size()) ? m_pages[size_t(m_currentSet)]
                                                                                : nullptr;
        if (page)
            m_stack->setCurrentWidget(page);
        // A grid page fills the page's width with its last column.
        if (auto* grid = qobject_cast<CGridCtrl*>(page))
            grid->ExpandLastColumn();
        return;
    }
    const int tableId = m_sets.tabs()[size_t(tab)].tableId;
    m_stack->setCurrentWidget(m_list);
    m_listSet = m_currentSet;
    m_list->setNotes(m_sets.set(m_currentSet));
    m_list->SetRecordInfo(tableId, m_sets.recordId());
    m_list->UpdateData(0);
    m_list->SetEmail(m_email);
    // Table id 28 shows the button with the list's menu items, 6000 hides it, and 10000 shows it
    // without them.
    m_button->setListMenuItems(tableId < 5000);
    m_button->setVisible(tableId < 5000 || tableId > 9999);
    placeButton();
}

void CNoteTabCtrl::SetEmail(const QString& email)
{
    m_email = email;
    m_list->SetEmail(email);
}

bool CNoteTabCtrl::WriteData()
{
    storeListNotes();
    const bool written = m_sets.write();
    // The list shows the written state (new ids, cleared marks) once the
    // transaction holding it commits; until then it keeps what is to write.
    const auto showWritten = [self = QPointer<CNoteTabCtrl>(this)] {
        if (self && self->m_listSet >= 0)
            self->m_list->setNotes(self->m_sets.set(self->m_listSet));
    };
    if (DBPERM* db = m_sets.db())
        ht::TransactionScope::whenCommitted(*db, showWritten);
    else
        showWritten();
    return written;
}

void CNoteTabCtrl::GetData(std::vector<NOTESINFO>& notes, int set)
{
    storeListNotes();
    if (set >= 0 && set < m_sets.setCount())
        notes = m_sets.set(set);
}

void CNoteTabCtrl::CopyData(const std::vector<NOTESINFO>& notes, int set)
{
    if (set < 0 || set >= m_sets.setCount())
        return;
    m_sets.set(set) = notes;
    // The shown set exists twice; without refreshing the list, its old copy would overwrite the
    // new notes at the next store.
    if (set == m_listSet) {
        m_list->setNotes(notes);
        m_list->UpdateData(0);
    }
}

void CNoteTabCtrl::NewNote() { m_list->OnCommand(CNotesList::kNew); }
void CNoteTabCtrl::EditNote() { m_list->OnCommand(CNotesList::kOpen); }
void CNoteTabCtrl::DeleteNote() { m_list->OnCommand(CNotesList::kDelete); }

// `note` is an index into the list's held notes, not a row: rows run last note first and leave
// removed notes out. Note and attachment are both marked changed.
void CNoteTabCtrl::AddAttachmentToNote(const QByteArray& content, const QString& description, int note)
{
    std::vector<NOTESINFO> notes = m_list->notes();
    if (note < 0 || note >= int(notes.size()))
        return;
    NOTESINFO attachment;
    attachment.date = CNotesList::today();
    attachment.changed = 1;
    attachment.Description = description;
    attachment.TableID = m_currentTab >= 0 && m_currentTab < int(m_sets.tabs().size())
        ? m_sets.tabs()[size_t(m_currentTab)].tableId
        : -1;
    attachment.data = content;
    attachment.dataLength = int(content.size());
    notes[size_t(note)].attachments.push_back(attachment);
    notes[size_t(note)].changed = 1;
    m_list->setNotes(notes);
    storeListNotes();
    m_list->UpdateData(0);
}

void CNoteTabCtrl::placeButton()
{
    const int width = 49;
    // At width 400 the button spans 332 to 381, 19 pixels short of the right edge.
    m_button->setGeometry(this->width() - 68, m_bar->height(), width, qMax(17, m_button->sizeHint().height()));
    // It overlaps the stack and belongs to no layout, so it is placed and raised by hand.
    m_button->raise();
}

void CNoteTabCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButton();
}
