/*
 * Holds a record's notes in m_notes and shows them as rows that carry a key, not a position;
 * heldNote turns a key back into a note. Editors work on copies kept in m_open, and a saved copy
 * comes back through takeResult, which merges it, appends it or offers it to the other home.
 * Queries use one table and record id, writes another pair that SetRecordInfo can change without
 * loading. A removed note stays in m_notes, marked, so that a write still sees it. UpdateData
 * rebuilds the rows from m_notes.
 */
#include "controls/notes/notes_list.h"

#include "controls/documents/send_email_dlg.h"
#include "controls/documents/send_note_as_email.h"
#include "controls/list_view_styles.h"
#include "controls/notes/notes_query.h"
#include "controls/removal_prompt.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/people/sent_message_link.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "platform/prompt_service.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include <map>
#include <memory>

namespace {

const QColor kNotesListTint(198, 207, 255);

// A blank note, keyed by a new serial, for the write table.
NOTESINFO notesListBlank(int tableId)
{
    NOTESINFO blank;
    blank.TableID = tableId;
    blank.dataLength = 0;
    blank.position = -1;
    blank.reserved = ht::newHeldSerial();
    return blank;
}

}  // namespace

CNotesList::CNotesList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    header()->setSectionsMovable(true);
    ht::showGridLinesAndInfoTips(this);
    Init();
}

CNotesList::~CNotesList()
{
    // The editors hold this list and their notes: they go first.
    m_open.closeAll();
}

void CNotesList::Init()
{
    clear();
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Description")});
    setColumnWidth(0, 85);
    setColumnWidth(1, 200);
    UpdateData(0);
}

void CNotesList::Init(DBPERM* db)
{
    m_db = db;
    Init();
}

// Clears what an earlier SetFilter left, so building, dates and description do not narrow this
// load.
void CNotesList::SetData(int tableId, int recordId, DBPERM* db, int order)
{
    m_buildingId = 0;
    m_description.clear();
    m_from = ht::nullDate();
    m_to = ht::nullDate();
    m_queryTable = tableId;
    m_queryRecord = recordId;
    m_order = order;
    SetData(db);
}

// Only stores the filter; the next SetData(db) runs it.
void CNotesList::SetFilter(const NOTESFILTER& filter)
{
    m_buildingId = filter.building_id;
    m_from = filter.date_from;
    m_to = filter.date_to;
    m_description = filter.description;
    m_queryTable = filter.table_id;
    m_queryRecord = filter.record_id;
    m_order = filter.order;
}

void CNotesList::SetData(DBPERM* db)
{
    m_db = db;
    m_writeTable = m_queryTable;
    m_writeRecord = m_queryRecord;
    m_extraColumns = ht::isTenantLevelTable(m_queryTable) ? 5 : 0;
    // A new note's editor remembers this number. After a reload it differs, and takeResult no
    // longer appends that note to what may be another record's list.
    ++m_load;
    // A note written since it was added keeps its serial, so its editor still finds it.
    std::map<int, int> serials;
    for (const NOTESINFO& note : m_notes)
        if (note.ID > 0 && note.reserved != 0)
            serials[note.ID] = note.reserved;
    m_notes.clear();
    if (!m_db) {
        UpdateData(0);
        return;
    }

    ht::NotesQuery query;
    query.tableId = m_queryTable;
    query.recordId = m_queryRecord;
    query.buildingId = m_buildingId;
    query.from = m_from;
    query.to = m_to;
    query.description = m_description;
    query.order = m_order;
    m_notes = ht::loadNotes(query, m_db, this);
    // A note added under serial 7 and stored as ID 120 gets 7 back here, so an editor opened
    // before it was stored can still save into it.
    for (NOTESINFO& note : m_notes)
        if (const auto kept = serials.find(note.ID); kept != serials.end())
            note.reserved = kept->second;
    UpdateData(0);
}

void CNotesList::SetRecordInfo(int tableId, int recordId)
{
    m_writeTable = tableId;
    m_writeRecord = recordId;
}

void CNotesList::SetRecordInfo(int tableId, int recordId, DBPERM* db)
{
    m_db = db;
    SetRecordInfo(tableId, recordId);
}

// A null db keeps the session already held. The notes go by pointer, so the write can put new ids
// and cleared marks into them.
bool CNotesList::WriteToDB(DBPERM* db)
{
    if (db)
        m_db = db;
    return NOTESINFO::WriteNoteData(&m_notes, m_writeRecord, m_writeTable, m_db);
}

void CNotesList::UpdateData(int save)
{
    if (save != 0)
        return;
    QStringList headers;
    if (m_extraColumns == 5)
        headers = {QStringLiteral("Property"), QStringLiteral("Unit"), QStringLiteral("Last Name"),
                   QStringLiteral("Balance"), QStringLiteral("Expires")};
    headers << QStringLiteral("Date") << QStringLiteral("Description");
    if (columnCount() != headers.size()) {
        // The tenant columns come and go in front: "Date" and "Description" stay as the user left them.
        const int date = columnWidth(columnCount() - 2), description = columnWidth(columnCount() - 1);
        // From here the two columns have new places, 5 and 6 instead of 0 and 1 when the tenant
        // columns appear, so their widths had to be read first.
        setColumnCount(int(headers.size()));
        setHeaderLabels(headers);
        const int widths[] = {70, 40, 80, 60, 80};
        for (int c = 0; c < int(headers.size()) - 2; ++c)
            setColumnWidth(c, widths[c]);
        setColumnWidth(int(headers.size()) - 2, date);
        setColumnWidth(int(headers.size()) - 1, description);
    }
    const int selected = selectedRow();
    QTreeWidget::clear();
    giveKeys();
    for (const NOTESINFO& note : m_notes)
        if (!isRemoved(note))
            addRow(note);
    if (selected >= 0 && selected < topLevelItemCount())
        setCurrentItem(topLevelItem(selected));
}

void CNotesList::setNotes(const std::vector<NOTESINFO>& notes)
{
    m_notes = notes;
    giveKeys();
}

// Rows and editors find notes by key alone, so a note with a null key could not be filled in,
// opened or deleted.
void CNotesList::giveKeys()
{
    for (NOTESINFO& note : m_notes)
        if (keyOf(note).isNull())
            note.reserved = ht::newHeldSerial();
}

// Points into m_notes: the result is good only until notes are added, replaced or loaded. A
// removed note counts as not found.
NOTESINFO* CNotesList::heldNote(const ht::HeldKey& key)
{
    NOTESINFO* note = ht::findHeld(m_notes, key, keyOf);
    return note && !isRemoved(*note) ? note : nullptr;
}

// The held key wins because the editor's copy may be older than the last write: if the note was
// stored as 120 meanwhile, the copy's ID 0 must not replace it.
void CNotesList::mergeResult(NOTESINFO& held, const NOTESINFO& result)
{
    const ht::HeldKey key = keyOf(held);
    held = result;
    held.ID = key.id;
    held.reserved = key.serial;
}

// The note has to be in m_notes already, since fillRow looks it up by the row's key. Rows go in at
// the top, so notes A, B, C show as C, B, A, and each insertion shifts the stripes, hence the new
// tint.
void CNotesList::addRow(const NOTESINFO& note)
{
    auto* item = new QTreeWidgetItem;
    ht::setRowKey(item, keyOf(note));
    insertTopLevelItem(0, item);
    fillRow(item);
    tint();
}

void CNotesList::refillRows(const ht::HeldKey& key)
{
    for (int r = 0; r < topLevelItemCount(); ++r)
        if (ht::rowKey(topLevelItem(r)).names(key))
            fillRow(topLevelItem(r));
}

void CNotesList::tint()
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        for (int c = 0; c < columnCount(); ++c)
            topLevelItem(row)->setBackground(c, row % 2 == 0 ? QBrush(kNotesListTint) : QBrush());
}

// Columns are told apart by heading text, which lets one loop serve both layouts; a heading
// changed in UpdateData must be changed here too, or its column stays empty.
void CNotesList::fillRow(QTreeWidgetItem* item)
{
    const NOTESINFO* held = heldNote(ht::rowKey(item));
    if (!held)
        return;
    const NOTESINFO& note = *held;
    for (int c = 0; c < columnCount(); ++c) {
        const QString header = headerItem()->text(c);
        QString text;
        if (header == QLatin1String("Date"))
            text = note.date;
        else if (header == QLatin1String("Description"))
            text = note.Description;
        else if (header == QLatin1String("Property"))
            text = note.NoteTriple.property;
        else if (header == QLatin1String("Unit"))
            text = note.NoteTriple.unit;
        else if (header == QLatin1String("Last Name"))
            text = note.NoteTriple.lastName;
        else if (header == QLatin1String("Balance"))
            text = ht::moneyText(note.NoteTriple.balance);
        else if (header == QLatin1String("Expires"))
            text = expires(note);
        item->setText(c, text);
    }
}

// Only notes for these forms have an expiry. A note dated the 10th with eviction_grace_days 5
// shows the 15th; without the option or a session it shows its own date. A date that does not fit
// the current short date pattern gives an empty text.
QString CNotesList::expires(const NOTESINFO& note) const
{
    const QString& d = note.Description;
    if (!d.startsWith(QLatin1String("Form N4")) && !d.startsWith(QLatin1String("Form Eviction"))
        && !d.startsWith(QLatin1String("Form Form 7")) && !d.contains(QLatin1String("Form Late Payment")))
        return QString();
    const QString pattern = ht::shortDatePattern(QLatin1Char('/'));
    const QDate date = QDate::fromString(note.date, pattern);
    if (!date.isValid())
        return QString();
    const int grace = m_db ? m_db->options.value(QStringLiteral("eviction_grace_days")).toInt() : 0;
    return date.addDays(grace).toString(pattern);
}

int CNotesList::selectedRow() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

// Goes through the row's key, because rows run in reverse and skip removed notes, so a row number
// is no index into m_notes.
NOTESINFO* CNotesList::noteOfRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    return item ? heldNote(ht::rowKey(item)) : nullptr;
}

QString CNotesList::today() { return COleDateTime::GetCurrentTime().Format(GetShortDateFormat(QLatin1Char('/'))); }

void CNotesList::DeleteNote(int row)
{
    NOTESINFO* note = noteOfRow(row);
    if (!note)
        return;
    // The note is marked and not erased, so the next write still gets it together with its ID.
    note->dataLength = 0;
    note->changed = 1;
    delete takeTopLevelItem(row);
    tint();
    writeWhenAuto();
}

void CNotesList::writeWhenAuto()
{
    if (m_autoWrite)
        WriteToDB(nullptr);
}

// The items follow m_writeTable: 28 offers e-mail and a new document, 12000 only an attachment,
// and 6000 neither. The first three items need a selected row.
void CNotesList::buildContextMenu(QMenu& menu)
{
    auto add = [&menu](const QString& text, int id) { menu.addAction(text)->setData(id); };
    if (selectedRow() >= 0) {
        add(QStringLiteral("&Open"), kOpen);
        add(QStringLiteral("&Delete"), kDelete);
        add(QStringLiteral("&Send To User"), kSendToUser);
    }
    if (m_writeTable < 5000) {
        add(QStringLiteral("&Email"), kEmail);
        add(QStringLiteral("&Add New Document"), kNew);
    } else if (m_writeTable >= 10000 && m_writeTable <= 19999) {
        add(QStringLiteral("&Add Attachment"), kNew);
    }
}

void CNotesList::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    buildContextMenu(menu);
    if (QAction* chosen = menu.exec(event->globalPos()))
        OnCommand(chosen->data().toInt());
}

void CNotesList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        OnCommand(kOpen);
}

bool CNotesList::OnCommand(int id)
{
    switch (id) {
    case kOpen: OnSubmenuEdit(); return true;
    case kNew: OnSubmenuNew(); return true;
    case kDelete: OnSubmenuDelete(); return true;
    case kSendToUser: OnSubmenuSend(); return true;
    case kEmail: OnSubmenuEmail(); return true;
    default: return false;
    }
}

// Editors get a copy, so loading or adding notes meanwhile cannot pull it from under them. `added`
// says whether the list already holds the note; key, table and load are kept so takeResult can
// tell later where the result belongs.
NOTESINFO* CNotesList::newOpenNote(const NOTESINFO& from, bool added)
{
    auto open = std::make_unique<OpenNote>(from);
    open->key = keyOf(from);
    open->tableId = m_writeTable;
    open->added = added;
    open->load = m_load;
    return m_open.add(std::move(open));
}

CNotesList::OpenNote* CNotesList::openOf(const NOTESINFO* note)
{
    // Every note the list keeps open is one it made.
    return static_cast<OpenNote*>(m_open.find(note));
}

void CNotesList::dropOpenNote(NOTESINFO* note) { m_open.dropUnopened(note); }

template <class Fn, class... Args>
bool CNotesList::callNotes(const ht::ModuleExport<Fn>& function, int& result, Args... args)
{
    const ht::BoundExport call(QString::fromLatin1(ht::notes::kModule), function);
    if (!call)
        return false;
    result = call(args...);
    return true;
}

// Without a selected note this starts a new one, so a double click on an empty list adds a note.
void CNotesList::OnSubmenuEdit()
{
    const int row = selectedRow();
    NOTESINFO* held = noteOfRow(row);
    if (!held) {
        OnSubmenuNew();
        return;
    }
    NOTESINFO* note = newOpenNote(*held, true);
    // The module's word for the note's place; the list goes by the note's key.
    note->position = row;
    int result = 0;
    if (!callNotes(ht::notes::kNotesData, result, static_cast<ht::NoteEditorOwner*>(this), note, m_db, m_writeRecord)) {
        dropOpenNote(note);
        return;
    }
    if (note->dataLength == 0)
        ht::PromptService::show(QStringLiteral("There is no data to show. If you are trying to load a previously "
                                               "generated form, the form may have not been saved."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    // 1 takes the edited copy over; 0 and 2 leave the notes alone; any other value writes them as
    // they stand when auto-write is on.
    if (result == 1) {
        if (OpenNote* open = openOf(note))
            takeResult(*open);
    } else if (result != 0 && result != 2) {
        writeWhenAuto();
    }
    dropOpenNote(note);
}

void CNotesList::OnSubmenuNew()
{
    NOTESINFO* note = newOpenNote(notesListBlank(m_writeTable), false);
    int result = 0;
    if (!callNotes(ht::notes::kNotesData, result, static_cast<ht::NoteEditorOwner*>(this), note, m_db, m_writeRecord)) {
        dropOpenNote(note);
        return;
    }
    // Unlike an edit, any result but 0 is taken; the copy is not yet added, so takeResult appends
    // it.
    if (result != 0)
        if (OpenNote* open = openOf(note))
            takeResult(*open);
    dropOpenNote(note);
}

int CNotesList::OnAddTemplate(int templateId)
{
    // -1 stands for a blank note and returns 1 whether or not a note is added in the end.
    if (templateId == -1) {
        OnSubmenuNew();
        return 1;
    }
    NOTESINFO* note = newOpenNote(notesListBlank(m_writeTable), false);
    int result = 0;
    if (!callNotes(ht::notes::kNoteFromTemplate, result, static_cast<ht::NoteEditorOwner*>(this), note, m_db,
                   m_writeRecord, templateId)
        || result == 0) {
        dropOpenNote(note);
        return 0;
    }
    OpenNote* open = openOf(note);
    const bool added = open && takeResult(*open);
    dropOpenNote(note);
    return added ? 1 : 0;
}

void CNotesList::OnSave(NOTESINFO* note, int)
{
    // Only the copies this list handed out come back; the row is the module's word only.
    if (OpenNote* open = openOf(note))
        takeResult(*open);
}

// Tries three places in turn: the held note with this key, the end of m_notes for a new note, then
// the other home. Only when none takes it is the user told. Each save stamps today's date.
bool CNotesList::takeResult(OpenNote& open)
{
    NOTESINFO result(open);
    result.date = today();
    // The list may show another table's notes by now; this result then goes straight to the other
    // home.
    if (open.tableId == m_writeTable) {
        if (NOTESINFO* held = heldNote(open.key)) {
            mergeResult(*held, result);
            refillRows(open.key);
            writeWhenAuto();
            return true;
        }
        if (!open.added && open.load == m_load) {
            result.position = int(m_notes.size());
            m_notes.push_back(result);
            // From now on a second save from the same editor merges and does not append again.
            open.added = true;
            addRow(m_notes.back());
            writeWhenAuto();
            return true;
        }
    }
    // A note that was already held is offered even after a reload, a new one only within its own
    // load, so it cannot land on another record.
    if (m_otherHome && (open.added || open.load == m_load)
        && m_otherHome(open.tableId, open.key, !open.added, result)) {
        open.added = true;
        return true;
    }
    ht::PromptService::show(QStringLiteral("The note was removed while it was being edited; the changes were not "
                                           "saved."),
                            ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    return false;
}

void CNotesList::editorOpened(NOTESINFO* note, QWidget* editor) { m_open.opened(note, editor); }

int CNotesList::openEditorCount() const { return m_open.openCount(); }

void CNotesList::OnSubmenuDelete()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (ht::confirmRemoval(QStringLiteral("Are you sure you want to remove ") + topLevelItem(row)->text(0)
                               + QStringLiteral(" ") + topLevelItem(row)->text(1) + QStringLiteral("?"),
                           this))
        DeleteNote(row);
}

void CNotesList::OnSubmenuSend()
{
    const NOTESINFO* note = noteOfRow(selectedRow());
    if (!note)
        return;
    const int noteId = note->ID;
    ht::BoundExport send(QString::fromLatin1(ht::notes::kModule), ht::notes::kSendUserMessage);
    if (!send)
        return;
    // The message window may outlive the call: the module stays loaded.
    send.keepLoaded();
    send(m_db, this);
    if (m_db)
        ht::linkNoteToSentMessage(*m_db, noteId, this);
}

void CNotesList::OnSubmenuEmail()
{
    const NOTESINFO* note = noteOfRow(selectedRow());
    if (!note)
        return;
    // The dialog runs its own event loop, in which the notes can be reloaded and `note` left
    // dangling, so the id is copied first.
    const int noteId = note->ID;
    CSendEmailDlg dialog(this);
    dialog.m_strEmail = m_email;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ht::NoteEmailOutcome outcome = ht::sendNoteEmail(m_db, noteId, dialog.m_strEmail);
    ht::PromptService::show(outcome.text, ht::PromptButtons::Ok,
                            outcome.sent ? ht::PromptIcon::None : ht::PromptIcon::Warning, this);
}

// Climbs from the owner window, or the parent when there is none, to the first window that
// supplies merge data. The list skips itself, as it would otherwise call this method again without
// end. 0 when no window answers.
int CNotesList::OnGetData(ht::FieldMap& fields, QMenu* menu)
{
    QWidget* start = m_owner ? m_owner.data() : parentWidget();
    for (QWidget* window = start; window; window = window->parentWidget())
        if (auto* source = dynamic_cast<ht::MergeDataSource*>(window); source && source != this)
            return source->OnGetData(fields, menu);
    return 0;
}
