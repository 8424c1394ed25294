#include "controls/notes/notes_list.h"

#include "controls/documents/send_email_dlg.h"
#include "controls/documents/send_note_as_email.h"
#include "controls/notes/notes_query.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "platform/prompt_service.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr int kNotesListIndexRole = Qt::UserRole;
const QColor kNotesListTint(198, 207, 255);

// The short date format with "/" as a QDate pattern, to read the dates the query wrote.
QString notesListDatePattern()
{
    QString pattern = GetShortDateFormat(QLatin1Char('/'));
    pattern.replace(QLatin1String("%d"), QLatin1String("dd"));
    pattern.replace(QLatin1String("%m"), QLatin1String("MM"));
    pattern.replace(QLatin1String("%Y"), QLatin1String("yyyy"));
    return pattern;
}

bool notesListIsRemoved(const NOTESINFO& note) { return note.dataLength == 0 && note.changed != 0; }

}  // namespace

CNotesList::CNotesList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    header()->setSectionsMovable(true);
    Init();
}

CNotesList::~CNotesList()
{
    // The editors hold this list and their notes: they go first.
    for (OpenNote& open : m_open) {
        if (open.editor) {
            disconnect(open.editor, nullptr, this, nullptr);
            open.editor->close();
            delete open.editor.data();
        }
    }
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

bool CNotesList::WriteToDB(DBPERM* db)
{
    if (db)
        m_db = db;
    const bool written = NOTESINFO::WriteNoteData(&m_notes, m_writeRecord, m_writeTable, m_db);
    if (!m_db)
        return written;
    // An editor still open on a note written just now saves it again under
    // its new id, which the note has once the transaction commits.
    ht::TransactionScope::whenCommitted(*m_db, [self = QPointer<CNotesList>(this)] {
        if (!self)
            return;
        for (OpenNote& open : self->m_open) {
            const int index = open.note->position;
            if (index >= 0 && index < int(self->m_notes.size()))
                open.note->ID = self->m_notes[size_t(index)].ID;
        }
    });
    return written;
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
        setColumnCount(int(headers.size()));
        setHeaderLabels(headers);
        const int widths[] = {70, 40, 80, 60, 80};
        for (int c = 0; c < int(headers.size()) - 2; ++c)
            setColumnWidth(c, widths[c]);
        setColumnWidth(int(headers.size()) - 2, 85);
        setColumnWidth(int(headers.size()) - 1, 200);
    }
    const int selected = selectedRow();
    QTreeWidget::clear();
    for (size_t i = 0; i < m_notes.size(); ++i)
        if (!notesListIsRemoved(m_notes[i]))
            addRow(int(i));
    if (selected >= 0 && selected < topLevelItemCount())
        setCurrentItem(topLevelItem(selected));
}

void CNotesList::addRow(int index)
{
    auto* item = new QTreeWidgetItem;
    item->setData(0, kNotesListIndexRole, index);
    insertTopLevelItem(0, item);
    fillRow(item);
    tint();
}

void CNotesList::tint()
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        for (int c = 0; c < columnCount(); ++c)
            topLevelItem(row)->setBackground(c, row % 2 == 0 ? QBrush(kNotesListTint) : QBrush());
}

void CNotesList::fillRow(QTreeWidgetItem* item)
{
    const int index = item->data(0, kNotesListIndexRole).toInt();
    if (index < 0 || index >= int(m_notes.size()))
        return;
    const NOTESINFO& note = m_notes[size_t(index)];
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
            text = CNumber::toString(note.NoteTriple.balance, 2);
        else if (header == QLatin1String("Expires"))
            text = expires(note);
        item->setText(c, text);
    }
}

QString CNotesList::expires(const NOTESINFO& note) const
{
    const QString& d = note.Description;
    if (!d.startsWith(QLatin1String("Form N4")) && !d.startsWith(QLatin1String("Form Eviction"))
        && !d.startsWith(QLatin1String("Form Form 7")) && !d.contains(QLatin1String("Form Late Payment")))
        return QString();
    const QString pattern = notesListDatePattern();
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

NOTESINFO* CNotesList::noteOfRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return nullptr;
    const int index = item->data(0, kNotesListIndexRole).toInt();
    return index >= 0 && index < int(m_notes.size()) ? &m_notes[size_t(index)] : nullptr;
}

QString CNotesList::today() { return COleDateTime::GetCurrentTime().Format(GetShortDateFormat(QLatin1Char('/'))); }

void CNotesList::DeleteNote(int row)
{
    NOTESINFO* note = noteOfRow(row);
    if (!note)
        return;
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

NOTESINFO* CNotesList::newOpenNote(const NOTESINFO& from)
{
    OpenNote open;
    open.note = std::make_unique<NOTESINFO>(from);
    m_open.push_back(std::move(open));
    return m_open.back().note.get();
}

void CNotesList::dropOpenNote(NOTESINFO* note)
{
    m_open.remove_if([note](const OpenNote& open) { return open.note.get() == note && !open.editor; });
}

template <class Fn, class... Args>
bool CNotesList::callNotes(const ht::ModuleExport<Fn>& function, int& result, Args... args)
{
    HMODULE module = nullptr;
    LoadDll(module, QString::fromLatin1(ht::notes::kModule));
    const Fn call = ht::resolveExport(module, function, true);
    if (!call) {
        FreeDll(module);
        return false;
    }
    result = call(args...);
    FreeDll(module);
    return true;
}

void CNotesList::OnSubmenuEdit()
{
    const int row = selectedRow();
    NOTESINFO* held = noteOfRow(row);
    if (!held) {
        OnSubmenuNew();
        return;
    }
    NOTESINFO* note = newOpenNote(*held);
    const int index = topLevelItem(row)->data(0, kNotesListIndexRole).toInt();
    note->position = index;
    int result = 0;
    if (!callNotes(ht::notes::kNotesData, result, static_cast<ht::NoteEditorOwner*>(this), note, m_db, m_writeRecord)) {
        dropOpenNote(note);
        return;
    }
    if (note->dataLength == 0)
        ht::PromptService::show(QStringLiteral("There is no data to show. If you are trying to load a previously "
                                               "generated form, the form may have not been saved."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    if (result == 1) {
        note->date = today();
        m_notes[size_t(index)] = *note;
        for (int r = 0; r < topLevelItemCount(); ++r)
            if (topLevelItem(r)->data(0, kNotesListIndexRole).toInt() == index)
                fillRow(topLevelItem(r));
        writeWhenAuto();
    } else if (result != 0 && result != 2) {
        writeWhenAuto();
    }
    dropOpenNote(note);
}

void CNotesList::OnSubmenuNew()
{
    NOTESINFO blank;
    blank.TableID = m_writeTable;
    blank.dataLength = 0;
    blank.position = -1;
    NOTESINFO* note = newOpenNote(blank);
    int result = 0;
    if (!callNotes(ht::notes::kNotesData, result, static_cast<ht::NoteEditorOwner*>(this), note, m_db, m_writeRecord)) {
        dropOpenNote(note);
        return;
    }
    if (result != 0) {
        note->date = today();
        m_notes.push_back(*note);
        note->position = int(m_notes.size()) - 1;
        addRow(note->position);
        writeWhenAuto();
    }
    dropOpenNote(note);
}

int CNotesList::OnAddTemplate(int templateId)
{
    if (templateId == -1) {
        OnSubmenuNew();
        return 1;
    }
    NOTESINFO blank;
    blank.TableID = m_writeTable;
    blank.dataLength = 0;
    blank.position = -1;
    NOTESINFO* note = newOpenNote(blank);
    int result = 0;
    if (!callNotes(ht::notes::kNoteFromTemplate, result, static_cast<ht::NoteEditorOwner*>(this), note, m_db,
                   m_writeRecord, templateId)
        || result == 0) {
        dropOpenNote(note);
        return 0;
    }
    note->date = today();
    m_notes.push_back(*note);
    note->position = int(m_notes.size()) - 1;
    addRow(note->position);
    writeWhenAuto();
    dropOpenNote(note);
    return 1;
}

void CNotesList::OnSave(NOTESINFO* note, int row)
{
    if (!note)
        return;
    bool ours = false;
    for (const OpenNote& open : m_open)
        ours = ours || open.note.get() == note;
    // Our own copies know their place; the row is only a caller's word.
    int index = ours ? note->position : row;
    note->date = today();
    if (index < 0 || index >= int(m_notes.size())) {
        m_notes.push_back(*note);
        index = int(m_notes.size()) - 1;
        if (ours)
            note->position = index;
        addRow(index);
    } else {
        m_notes[size_t(index)] = *note;
        m_notes[size_t(index)].position = index;
        for (int r = 0; r < topLevelItemCount(); ++r)
            if (topLevelItem(r)->data(0, kNotesListIndexRole).toInt() == index)
                fillRow(topLevelItem(r));
    }
    writeWhenAuto();
}

void CNotesList::editorOpened(NOTESINFO* note, QWidget* editor)
{
    for (OpenNote& open : m_open) {
        if (open.note.get() != note)
            continue;
        open.editor = editor;
        connect(editor, &QObject::destroyed, this,
                [this, note] { m_open.remove_if([note](const OpenNote& o) { return o.note.get() == note; }); });
        return;
    }
}

int CNotesList::openEditorCount() const
{
    int count = 0;
    for (const OpenNote& open : m_open)
        count += open.editor ? 1 : 0;
    return count;
}

void CNotesList::OnSubmenuDelete()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    ht::PromptRequest request;
    request.text = QStringLiteral("Are you sure you want to remove ") + topLevelItem(row)->text(0) + QStringLiteral(" ")
        + topLevelItem(row)->text(1) + QStringLiteral("?");
    request.caption = QStringLiteral("Question!");
    request.buttons = ht::PromptButtons::YesNo;
    request.icon = ht::PromptIcon::Question;
    request.defaultAnswer = ht::IDNO;
    request.parent = this;
    if (ht::PromptService::show(request) == ht::IDYES)
        DeleteNote(row);
}

void CNotesList::OnSubmenuSend()
{
    const NOTESINFO* note = noteOfRow(selectedRow());
    if (!note)
        return;
    const int noteId = note->ID;
    HMODULE module = nullptr;
    LoadDll(module, QString::fromLatin1(ht::notes::kModule));
    const SendUserMessageFn send = ht::resolveExport(module, ht::notes::kSendUserMessage, true);
    if (!send) {
        FreeDll(module);
        return;
    }
    // The message window may outlive the call: the module stays loaded.
    send(m_db, this);
    if (!m_db)
        return;
    const int messageId = m_db->options.value(QStringLiteral("last_message_sent_id")).toInt();
    if (messageId > 0)
        m_db->PerformQuery(QStringLiteral("INSERT INTO messages_notes (message_id,note_id) VALUES (")
                               + ht::sqlNumber(messageId) + QStringLiteral(", ") + ht::sqlNumber(noteId)
                               + QStringLiteral(")"),
                           this, 1);
}

void CNotesList::OnSubmenuEmail()
{
    const NOTESINFO* note = noteOfRow(selectedRow());
    if (!note)
        return;
    const int noteId = note->ID;
    CSendEmailDlg dialog(this);
    dialog.m_strEmail = m_email;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString answer = SendNoteAsEmail(m_db, noteId, dialog.m_strEmail);
    ht::PromptService::show(answer, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
}

int CNotesList::OnGetData(ht::FieldMap& fields, QMenu* menu)
{
    QWidget* start = m_owner ? m_owner.data() : parentWidget();
    for (QWidget* window = start; window; window = window->parentWidget())
        if (auto* source = dynamic_cast<ht::MergeDataSource*>(window); source && source != this)
            return source->OnGetData(fields, menu);
    return 0;
}
