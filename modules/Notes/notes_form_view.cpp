/*
 * Edits one note, owned by someone else, in a rich text editor steered by ribbon commands.
 * OnUpdate brings the note with one hint and the database session with another; once both are
 * there, mergeHandshake fills the field menu or replaces the fields in the text. User edits only
 * raise m_modified, and Save packs the document into the note and passes it to the owner. A print
 * job is saved and, if direct, printed as soon as the session arrives, and printNext then feeds
 * further letters through the same view until endRun. While m_loading is set, text changes made by
 * the program do not count as edits.
 */
#include "modules/Notes/notes_form_view.h"

#include "controls/documents/document_package.h"
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/documents/merge_fields.h"
#include "controls/documents/send_email_dlg.h"
#include "controls/documents/send_note_as_email.h"
#include "controls/rename.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/people/notes_exports.h"
#include "core/people/notes_info.h"
#include "core/people/sent_message_link.h"
#include "modules/Notes/date_list.h"
#include "modules/Notes/default_field_menu.h"
#include "modules/Notes/messages/user_messages.h"
#include "modules/Notes/note_page_setup.h"
#include "platform/file_chooser.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QComboBox>
#include <QCursor>
#include <QFontInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

const QString kUnsaved = QStringLiteral(
    "This document must be saved before sending it to another user. It is also possible you must first save this "
    "document's parent record before sending it as an attachment.");

}  // namespace

CNotesFormView::CNotesFormView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    auto* caption = new QLabel(QStringLiteral("Description"), this);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setCursor(Qt::PointingHandCursor);
    m_description->installEventFilter(this);
    QFont bold = font();
    bold.setBold(true);
    // QFontInfo gives the pixel size really in use; QFont::pixelSize() would be -1 for a font set
    // in points.
    bold.setPixelSize(QFontInfo(bold).pixelSize() + 2);
    caption->setFont(bold);
    m_description->setFont(bold);
    auto* tip = new QLabel(QStringLiteral("Tip: To change the description, click rename on the ribbon bar."), this);
    // Marks the editor's place: all three columns of row 1, the row that takes the spare height.
    auto* placeholder = new QWidget(this);
    layout->addWidget(caption, 0, 0);
    layout->addWidget(m_description, 0, 1);
    layout->addWidget(tip, 0, 2, Qt::AlignRight);
    layout->addWidget(placeholder, 1, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    m_editor = new CHtmlEditCtrlEx(this);
    m_editor->CreateFromStatic(placeholder);
    m_editor->installEventFilter(this);
    // Loading and merging change the text too, so without this guard a freshly opened note would
    // ask to be saved on closing.
    connect(m_editor, &QTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_modified = true;
    });
    // A pick in a submenu reaches the top menu's signal as well, so this one connection serves
    // nested field items. Items without an id in their data are ignored.
    m_menu = new QMenu(this);
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) {
        if (action->data().isValid())
            OnCommand(action->data().toInt());
    });
    // Each start() begins the wait anew, so a burst of ribbon queries ends in one refresh: asked
    // at 0 ms and again at 5 ms, the boxes are updated once, at about 105 ms.
    m_formatTimer.setSingleShot(true);
    m_formatTimer.setInterval(100);
    connect(&m_formatTimer, &QTimer::timeout, this, &CNotesFormView::refreshFormatBoxes);
}

CNotesFormView::~CNotesFormView() = default;

// Accepts the two hints in either order: whichever comes second finds the other's data in m_note
// or m_db and does the merge. Saving and printing a job belong to the session hint.
void CNotesFormView::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_viewLock = entry->view_lock;
        FillList(nullptr);
        // Without a note the view stays empty, but its ribbon context has already been shown.
        if (!entry->note)
            return;
        m_note = entry->note;
        m_owner = entry->note_owner;
        m_editor->m_WebBrowserPrint.m_pNote = m_note;
        m_editor->m_WebBrowserPrint.m_pOwner = m_owner ? m_owner->ownerWindow() : nullptr;
        m_description->setText(m_note->Description);
        // A note without a description asks for one before it loads; if the user cancels, it stays
        // empty.
        if (m_note->Description.isEmpty())
            Rename();
        loadNote();
        m_printJob = m_owner && m_owner->isPrintJob();
        // A TableID of -1 marks a letter that a print job sends to the printer without the print
        // dialog. In a job with another TableID the letter is merged and saved, then waits for the
        // user to print it.
        m_printDirect = m_note->TableID == -1;
        if (m_owner)
            m_owner->editorOpened(m_note, this);
        if (m_db)
            mergeHandshake();
        return;
    }
    if (hint != SessionHint || !session)
        return;
    m_db = session;
    // A menu with entries shows that the merge has been done, so a repeated session hint neither
    // merges nor prints a second time.
    if (!m_menu->isEmpty() || !m_note || !m_owner)
        return;
    mergeHandshake();
    if (m_printJob) {
        // The note must hold the merged letter before it is printed and filed.
        Save();
        if (m_printDirect)
            print(false);
    }
}

// Repeats the opening steps for another note in the same view. The order matters: the last
// letter's remains go first, then the owner is told, then come merge, save and print, each relying
// on the one before.
void CNotesFormView::printNext(NOTESINFO* note)
{
    if (!note || !m_owner)
        return;
    // Nobody reads a run's letters on screen, and a print lays out a copy of
    // its own: the editor stops laying out the letters passing through.
    if (QTextDocument* shown = m_editor->document(); shown && !m_offScreen) {
        // Done for the first letter only. On the second, pageSize() would already be the null
        // page, and saving that would leave endRun with no screen page to restore.
        m_offScreen = true;
        m_screenPage = shown->pageSize();
        shown->setPageSize(QSizeF(0, 0));  // a null page: the layout waits
    }
    m_note = note;
    m_editor->m_WebBrowserPrint.m_pNote = note;
    if (!note->Description.isEmpty())
        m_description->setText(note->Description);
    // Nothing of the last letter stays: neither its text nor its recipient's fields.
    if (note->dataLength <= 0) {
        // loadNote returns early when dataLength is 0 or less, so an empty letter would otherwise
        // be printed with the previous recipient's text.
        if (ht::HtmlDocument* document = m_editor->m_WebBrowserPrint.GetDocument()) {
            m_loading = true;
            document->clear();
            document->clearPictures();
            m_loading = false;
        }
    }
    loadNote();
    m_editor->m_WebBrowserPrint.m_map.clear();
    if (!m_menu->isEmpty()) {
        m_menu->clear();
        // clear() removes the actions but leaves the submenus alive as child widgets, and they
        // would pile up with every letter. Only direct children are deleted, since each takes its
        // nested menus along; listing those too would delete them twice.
        qDeleteAll(m_menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    }
    m_printDirect = note->TableID == -1;
    // Whatever the last letter left in the flag says nothing about this one; the merge below sets
    // it again if it replaces fields.
    m_modified = false;
    m_owner->editorOpened(m_note, this);
    if (!m_db)
        return;
    mergeHandshake();
    Save();
    if (m_printDirect)
        print(false);
}

void CNotesFormView::endRun()
{
    m_runView = false;
    // No letter went through printNext, so the page was never changed and m_screenPage holds
    // nothing to restore.
    if (!m_offScreen)
        return;
    m_offScreen = false;
    if (QTextDocument* shown = m_editor->document())
        shown->setPageSize(m_screenPage);
}

void CNotesFormView::loadNote()
{
    if (m_note->dataLength <= 0)
        return;
    ht::HtmlDocument* document = m_editor->m_WebBrowserPrint.GetDocument();
    if (!document)
        return;
    // Straight from the note: a file between them would only be written and read back, and left behind.
    m_loading = true;
    // Only the first dataLength bytes count as the package; the array itself may be longer.
    ht::DocumentPackage::load(*document, m_note->data.left(m_note->dataLength), true, &m_note->NoteHeader);
    m_loading = false;
}

void CNotesFormView::mergeHandshake()
{
    CWebBrowserPrint& document = m_editor->m_WebBrowserPrint;
    // A result of 0 leads to the standard field menu and the date keys, and the text is left as it
    // is. Any other result goes on to replace the fields in the text.
    if (document.Initialize(m_menu) == 0) {
        notes::buildDefaultFieldMenu(*m_menu, document.m_map, m_db);
        ht::MergeFields::addDateKeys(document.m_map, document.m_time);
        return;
    }
    // The replacement fires textChanged, so the guard leaves the decision to the result: a letter
    // in which nothing was replaced stays unmodified.
    m_loading = true;
    const bool replaced = document.ReplaceData();
    m_loading = false;
    if (replaced)
        m_modified = true;
}

void CNotesFormView::Save()
{
    if (!m_note)
        return;
    // The package goes straight into the note: a file between them would only be written, synced and read back.
    const ht::HtmlDocument* document = m_editor->m_WebBrowserPrint.GetDocument();
    const QByteArray package = document ? ht::DocumentPackage::save(*document, &m_note->NoteHeader) : QByteArray();
    // An empty package means failure, with or without a document. The note keeps its previous
    // data, the owner is not called and m_modified is left alone.
    if (package.isEmpty()) {
        ht::PromptService::show(QStringLiteral("The document could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
        return;
    }
    // data and dataLength must change together, because loadNote reads no further than dataLength.
    // The owner is called last, when the note is complete.
    m_note->data = package;
    m_note->dataLength = int(m_note->data.size());
    m_note->Description = m_description->text();
    m_note->changed = 1;
    if (m_owner)
        m_owner->OnSave(m_note, m_note->position);
    m_modified = false;
}

bool CNotesFormView::Rename()
{
    CRename dialog(this);
    dialog.m_sValue = m_description->text();
    dialog.m_sSubject = QStringLiteral("document");
    if (dialog.DoModal() != ht::Dialog::IDOK)
        return false;
    // Only the label changes here; the note gets the new description in Save, which reads it from
    // the label.
    m_description->setText(dialog.m_sValue);
    m_modified = true;
    return true;
}

// Returns 0 to let the view close and 1 to keep it open. Cancel, or any answer other than Yes and
// No, keeps it open with the changes still marked.
int CNotesFormView::queryClose()
{
    if (!m_modified)
        return 0;
    switch (ht::PromptService::show(QStringLiteral("Do you want to save the changes?"), ht::PromptButtons::YesNoCancel,
                                    ht::PromptIcon::Question, this)) {
    case ht::IDYES: Save(); break;
    case ht::IDNO: break;
    default: return 1;
    }
    m_modified = false;
    return 0;
}

int CNotesFormView::FillList(QTreeWidget*)
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->showContextCategory(kEditorContext);
    return 0;
}

bool CNotesFormView::isCommandEnabled(int id) const
{
    switch (id) {
    case kSave: return m_modified;
    case kTable: return false;
    case kFontName:
    case kFontSize:
        // The boxes follow the selection once the ribbon has asked.
        const_cast<QTimer&>(m_formatTimer).start();
        return true;
    default: return true;
    }
}

bool CNotesFormView::isCommandChecked(int id) const
{
    switch (id) {
    // Weights heavier than Bold count as bold too.
    case kBold: return selectionHas([](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
    case kItalic: return selectionHas([](const QTextCharFormat& f) { return f.fontItalic(); });
    case kUnderline: return selectionHas([](const QTextCharFormat& f) { return f.fontUnderline(); });
    default: return false;
    }
}

bool CNotesFormView::selectionHas(const std::function<bool(const QTextCharFormat&)>& has) const
{
    const QTextCursor cursor = m_editor->textCursor();
    // With nothing selected, the format at the cursor decides, which is the one the next typed
    // character gets.
    if (!cursor.hasSelection())
        return has(cursor.charFormat());
    // Run by run, not character by character: the ribbon asks whenever the program is idle.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Starts at the paragraph holding the selection's start and stops at the first one that begins
    // at or after its end.
    for (QTextBlock block = m_editor->document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next())
        for (QTextBlock::iterator run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            // Positions run from start up to but not including end. For a selection from 5 to 10,
            // a run at 0 of length 5 ends at 5 and is skipped, a run at 4 of length 3 reaches 7
            // and is tested, and a run at 10 is skipped.
            if (fragment.position() < end && fragment.position() + fragment.length() > start
                && !has(fragment.charFormat()))
                return false;
        }
    // A selection without any text run, such as a few empty paragraphs, has nothing that could
    // fail and so counts as having the format.
    return true;
}

// Returns true for every id the view recognises, even when there was nothing to do, for instance
// because the ribbon has no such box. False means the id is neither a command here nor a field in
// the menu.
bool CNotesFormView::OnCommand(int id)
{
    // The editing commands change the document, copying included; the
    // keyboard goes back to the document after each.
    const auto edit = [this](auto&& command) {
        command();
        m_modified = true;
        backToDocument();
        return true;
    };
    switch (id) {
    case kSave: Save(); return true;
    case kPrint: print(true); return true;
    case kPrintDirect: print(false); return true;
    case kPrintPreview: m_editor->PrintPreview(); return true;
    case kPageSetup: pageSetup(); return true;
    case kRename: Rename(); return true;
    case kFontName:
        if (QComboBox* box = ribbonBox(kFontName))
            return edit([&] { m_editor->SetFontName(box->currentText()); });
        return true;
    case kFontSize:
        if (QComboBox* box = ribbonBox(kFontSize)) {
            // A size of 0 or less is no size a font can take: the text keeps its own.
            const float points = box->currentText().toFloat();
            return edit([&] {
                if (points > 0)
                    m_editor->SetFontSize(points);
            });
        }
        return true;
    // As the button shows it: a selection only partly bold becomes bold.
    case kBold: return edit([&] { m_editor->SetBold(!isCommandChecked(kBold)); });
    case kItalic: return edit([&] { m_editor->SetItalic(!isCommandChecked(kItalic)); });
    case kUnderline: return edit([&] { m_editor->SetUnderline(!isCommandChecked(kUnderline)); });
    case kLeft: return edit([&] { m_editor->SetAlignment(Qt::AlignLeft); });
    case kCenter: return edit([&] { m_editor->SetAlignment(Qt::AlignHCenter); });
    case kRight: return edit([&] { m_editor->SetAlignment(Qt::AlignRight); });
    case kBullets: return edit([&] { m_editor->ToggleList(QTextListFormat::ListDisc); });
    case kNumbers: return edit([&] { m_editor->ToggleList(QTextListFormat::ListDecimal); });
    case kLink: return edit([&] { m_editor->InsertLink(); });
    case kCut: return edit([&] { m_editor->cut(); });
    case kCopy: return edit([&] { m_editor->copy(); });
    case kPaste: return edit([&] { m_editor->paste(); });
    case kSelectAll:
        // Selecting changes no text, so this skips the edit helper and the document is not marked
        // as changed.
        m_editor->selectAll();
        backToDocument();
        return true;
    // The document takes the keyboard back once a field is picked.
    case kField: m_menu->popup(QCursor::pos()); return true;
    case kPicture:
        // The helper is skipped here as well: a cancelled file dialog must not mark the document
        // changed, and InsertPictureFile sets the flag when a picture really goes in.
        insertPicture();
        backToDocument();
        return true;
    case kDate:
        insertDate();
        backToDocument();
        return true;
    case kTable: return true;
    case kSendToUser: sendToUser(); return true;
    case kEmail: email(); return true;
    default: break;
    }
    // The highest field id is looked up at each call because the menu can be refilled between
    // letters. An empty menu leaves it at 0, and then no id passes as a field.
    int highest = 0;
    const std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
        for (const QAction* action : menu->actions()) {
            if (action->menu())
                walk(action->menu());
            else if (action->data().isValid())
                highest = std::max(highest, action->data().toInt());
        }
    };
    walk(m_menu);
    // Many ribbon commands, such as 32790, also lie above kFirstField, so the switch has to come
    // first. If the menu's highest id is 30012, then 30012 becomes the key MENU_30012 and 30013 is
    // refused.
    if (id < kFirstField || id > highest)
        return false;
    InsertField(QStringLiteral("MENU_") + QString::number(id));
    backToDocument();
    return true;
}

void CNotesFormView::backToDocument()
{
    // A ribbon command leaves the keyboard where the user clicked: the space,
    // comma or Enter typed next would go to the ribbon and be lost.
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Looks the key up in the field map and inserts what it finds; an unknown key is written as a
// field, so Name becomes <<[Name]>>.
void CNotesFormView::InsertField(const QString& key)
{
    const ht::FieldMap& fields = m_editor->m_WebBrowserPrint.m_map;
    const QString text = fields.value(key, QStringLiteral("<<[") + key + QStringLiteral("]>>"));
    // Pictures take two lookups. If MENU_30004 maps to Picture1 and Picture1 maps to a path, that
    // file is inserted; without the second entry, the word Picture1 goes in as text.
    if (text.startsWith(QLatin1String("Picture")) && fields.contains(text)) {
        InsertPictureFile(fields.value(text));
        return;
    }
    QTextCursor cursor = m_editor->textCursor();
    cursor.insertText(text);
    // textCursor() returned a copy, so it is set back to leave the caret behind the inserted text,
    // which has replaced any selection.
    m_editor->setTextCursor(cursor);
    m_modified = true;
}

void CNotesFormView::InsertPictureFile(const QString& path)
{
    QImageReader reader(path);
    // A file whose size cannot be read reports -1 by -1; it is passed on as 0 by 0 so that the
    // size calculation gets no negative numbers.
    const QSize size = notes::insertedPictureSize(reader.size().isValid() ? reader.size() : QSize(0, 0));
    // The picture goes into the document itself: its path never becomes markup.
    if (m_editor->m_WebBrowserPrint.InsertPicture(path, size.width(), size.height()))
        m_modified = true;
}

void CNotesFormView::insertPicture()
{
    const QString path = ht::FileChooser::openFile(
        this, QStringLiteral("Picture"), QString(),
        QStringLiteral("Picture file (*.jpg *.bmp *.gif *.wmf *.tif *.tiff *.ico *.png);;All Files (*)"));
    if (!path.isEmpty())
        InsertPictureFile(path);
}

void CNotesFormView::insertDate()
{
    CDateList list(this);
    // An OK without a date format chosen inserts nothing, just like Cancel.
    if (list.DoModal() != ht::Dialog::IDOK || list.m_sPicture.isEmpty())
        return;
    // The field itself, not today's date that the map holds under its name: the letter is dated when merged.
    QTextCursor cursor = m_editor->textCursor();
    // Choosing dd.MM.yyyy, for example, writes <<[Date(dd.MM.yyyy)]>> into the text.
    cursor.insertText(QStringLiteral("<<[Date(") + list.m_sPicture + QStringLiteral(")]>>"));
    m_editor->setTextCursor(cursor);
    m_modified = true;
}

void CNotesFormView::print(bool showDialog)
{
    // A print that ends with any status other than complete leaves the job's view open. Callers do
    // nothing more with the view after this returns, since its window may have been closed.
    m_editor->Print(showDialog);
    // The print has ended when Print returns: a print job's view is done, unless its run has more letters.
    if (m_printJob && !m_runView && m_editor->m_WebBrowserPrint.printStatus() == QLatin1String("complete"))
        ht::closeViewWindow(this);
}

void CNotesFormView::pageSetup()
{
    // The chosen settings are already in the note at this point; the flag makes Save available so
    // that the owner gets them too.
    if (m_note && notes::NotePageSetup::run(*m_note, this))
        m_modified = true;
}

// Returns true when the caller has to stop, after telling the user why.
bool CNotesFormView::refuseUnsaved()
{
    // Both senders pass the note on by its ID, so a note with an ID of 0 or below cannot be sent.
    if (m_note && m_note->ID > 0)
        return false;
    ht::PromptService::show(kUnsaved, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    return true;
}

void CNotesFormView::sendToUser()
{
    // The unsaved check comes first so that the user is told about it; a missing session ends the
    // command silently.
    if (refuseUnsaved() || !m_db)
        return;
    notes::sendUserMessage(m_db, this);
    ht::linkNoteToSentMessage(*m_db, m_note->ID, this);
}

void CNotesFormView::email()
{
    if (refuseUnsaved())
        return;
    CSendEmailDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Gets the note's ID and not the editor's document, so edits not yet saved are not handed
    // over. The outcome is shown either way, with a warning icon if nothing was sent.
    const ht::NoteEmailOutcome outcome = ht::sendNoteEmail(m_db, m_note->ID, dialog.m_strEmail);
    ht::PromptService::show(outcome.text, ht::PromptButtons::Ok,
                            outcome.sent ? ht::PromptIcon::None : ht::PromptIcon::Warning, this);
}

QString CNotesFormView::fontSizeText() const
{
    float points = 0;
    if (!m_editor->GetFontSize(points) || points <= 0.5f)
        return QString();
    // A selection of several sizes has none to show.
    const qreal atCursor = m_editor->textCursor().charFormat().fontPointSize();
    // Every run is compared with the size at the cursor, so a single run that differs is enough to
    // leave the box empty.
    if (!selectionHas([atCursor](const QTextCharFormat& f) { return f.fontPointSize() == atCursor; }))
        return QString();
    // Fractions up to 0.49 are dropped and larger ones keep one decimal: 10.4 shows as 10, while
    // 10.5 shows as 10.5.
    if (points - std::floor(points) <= 0.49f)
        return QString::number(int(std::floor(points)));
    return QString::number(double(points), 'f', 1);
}

// Searches the window afresh on each call and returns null when the ribbon, the button or its box
// is not there, so callers have to test the result.
QComboBox* CNotesFormView::ribbonBox(int id) const
{
    const auto* ribbon = window()->findChild<ht::RibbonBar*>();
    ht::RibbonButton* button = ribbon ? ribbon->findByCommand(id) : nullptr;
    return button ? button->findChild<QComboBox*>() : nullptr;
}

void CNotesFormView::refreshFormatBoxes()
{
    if (QComboBox* name = ribbonBox(kFontName))
        name->setCurrentText(m_editor->GetFontName());
    if (QComboBox* size = ribbonBox(kFontSize))
        size->setCurrentText(fontSizeText());
}

bool CNotesFormView::eventFilter(QObject* watched, QEvent* event)
{
    // The click on the description is used up here, which makes the label work like the Rename
    // command.
    if (watched == m_description && event->type() == QEvent::MouseButtonRelease) {
        Rename();
        return true;
    }
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        // Every key marks the document changed, Ctrl+P too, which also prints.
        m_modified = true;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Ctrl: Ctrl+Shift+P goes on to the editor. Returning true
        // keeps the editor from handling the key as well.
        if (key->key() == Qt::Key_P && key->modifiers() == Qt::ControlModifier) {
            print(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
