/*
 * Checks the mail merge in two separate scripts: one lists the recipients and closes the view, the
 * other writes a letter, merges it to two tenants and reads the results back. The second script
 * passes through the naming dialog, the word processor and the ribbon before it returns to the
 * merge, and a step returns false while the window it needs is not there yet. Text goes through
 * type(), which sends keys to the widget that has the keyboard, so a control that keeps the focus
 * shows up as text missing from the letter. The steps share a temporary folder for the PDF files
 * and a flag that says the merge was started.
 */
#include "tests/system/mail_merge_steps.h"

#include "controls/documents/document_package.h"
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/foo_button.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/notes/template_button.h"
#include "controls/rename.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Notes/merge/mail_merge_dlg.h"
#include "modules/Notes/notes_form_view.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/view_interface.h"
#include "tests/support/menu_script.h"
#include "tests/support/pdf/pdf_text.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include <algorithm>
#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace mail_merge_steps {

// The name given to the letter is also the key by which the later steps find it, in the Notes
// table and in the merge's template list.
const QString kLetter = QStringLiteral("Rent increase");
const QString kSecondLast = QStringLiteral("Chan");
const QString kSecondFirst = QStringLiteral("Bea");

// Keys typed as the user types them, into whatever has the keyboard.
void type(const QString& text)
{
    // The focus is looked up anew for each character, since a key may move it. With no focus the
    // rest of the text is dropped after one failure.
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        if (!target) {
            fail(QStringLiteral("nothing has the keyboard to type \"%1\" into").arg(text));
            return;
        }
        // Enter is sent as Return with a carriage return as its text. A letter's key code ignores
        // case while its text keeps it: 'b' becomes Key_A + ('B' - 'A'), which is Key_B, with the
        // text "b". Other characters, such as the comma and the space, use their own code as the
        // key.
        if (c == u'\n')
            pressKey(target, Qt::Key_Return, QStringLiteral("\r"));
        else
            pressKey(target, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode(), QString(c));
    }
}

// Null while no word processor is visible, which the steps use both to wait for it and to see that
// it has closed.
CNotesFormView* wordProcessor(QWidget* mainWindow) { return visible<CNotesFormView>("CNotesFormView", mainWindow); }

}  // namespace mail_merge_steps

using namespace mail_merge_steps;

// Looks at the recipients without sending anything. It needs the tenant Lee, Ann to have moved in
// already.
std::vector<Step> mailMergeSteps(QWidget* mainWindow)
{
    return {
        viewOpens(mainWindow, QStringLiteral("Mail Merge"), "CMailMergeDlg"),
        {QStringLiteral("the mail merge lists the tenants of every property once \"Send to Tenants\" is chosen"),
         [=] {
             QWidget* view = visibleWidget("CMailMergeDlg", mainWindow);
             if (!view)
                 return false;
             QRadioButton* tenants = nullptr;
             // The choice is found by its label, so a changed wording is reported as a missing
             // recipients' list.
             for (QRadioButton* radio : view->findChildren<QRadioButton*>())
                 if (radio->text() == QLatin1String("Send to Tenants"))
                     tenants = radio;
             auto* grid = view->findChild<CGridCtrl*>(QStringLiteral("recipientGrid"));
             if (!tenants || !grid) {
                 fail(QStringLiteral("the mail merge shows no recipients' list"));
                 return true;
             }
             if (!tenants->isChecked())
                 fail(QStringLiteral("the mail merge opens without \"Send to Tenants\" chosen"));
             // Nobody is listed until the user chooses whom to write to.
             if (grid->GetRowCount() != 1)
                 fail(QStringLiteral("the mail merge lists recipients before the user chose whom to write to"));
             tenants->click();
             bool listed = false;
             // Row 0 is the heading, which is why the empty grid above counts one row and the
             // tenants start at row 1.
             for (int row = 1; row < grid->GetRowCount(); ++row)
                 listed = listed || grid->GetItemText(row, 2) == QLatin1String("Lee, Ann");
             if (!listed)
                 fail(QStringLiteral("the mail merge does not list the tenant Lee, Ann"));
             screenshot(mainWindow, QStringLiteral("mail_merge_in_program"));
             // The view is closed here and looked for in the next step, so that the closing has
             // time to take effect.
             ht::closeViewWindow(view);
             return true;
         }},
        {QStringLiteral("the mail merge closes"), [=] { return visibleWidget("CMailMergeDlg", mainWindow) == nullptr; }},
    };
}

// The folder is held by the steps that capture it, so it and the PDF files in it last until the
// last of those steps is destroyed. The steps depend on their order: the tenant and the letter
// made early on are what the merge at the end works with.
std::vector<Step> mailMergeLetterSteps(QWidget* mainWindow)
{
    auto folder = std::make_shared<QTemporaryDir>();
    auto asked = std::make_shared<bool>(false);
    return {
        {QStringLiteral("a second tenant lives in unit 102"),
         [] {
             DBPERM* db = session();
             if (!db)
                 return false;
             // The unit is found by its name within its property, as another property may have a
             // 102 too. An answer that is no number turns into 0, which is taken as no such unit.
             const int unit = value(QStringLiteral("SELECT a.ID FROM apts a JOIN buildings b ON b.ID = a.BuildingID "
                                                   "WHERE b.Name = 'Maple Court' AND a.Name = '102'"))
                                  .toInt();
             if (unit == 0) {
                 fail(QStringLiteral("Maple Court has no unit 102"));
                 return true;
             }
             db->PerformQuickQuery(ht::sql("INSERT INTO tenantinfo (AptID, Balance) VALUES (?, 0)", unit));
             // The new ID is read at once, before the next insert replaces it. Both the person and
             // the unit are tied to the tenancy through it.
             const int tenancy = db->LastInsertID();
             db->PerformQuickQuery(ht::sql("INSERT INTO people (TenantID, LastName, FirstName, Type) VALUES (?, ?, ?, "
                                           "'Primary')",
                                           tenancy, kSecondLast, kSecondFirst));
             // This is what makes the tenancy the unit's current one.
             db->PerformQuickQuery(ht::sql("UPDATE apts SET TenantID = ? WHERE ID = ?", tenancy, unit));
             return true;
         }},
        viewOpens(mainWindow, QStringLiteral("Mail Merge"), "CMailMergeDlg"),
        {QStringLiteral("the template list's Add.. offers Add New Item, which opens the word processor"),
         [=] {
             auto* view = visible<CMailMergeDlg>("CMailMergeDlg", mainWindow);
             if (!view)
                 return false;
             view->templateTabs->tabBar()->setCurrentIndex(0);
             // The handler answers in place of a user at the popup menu, returning the chosen
             // item's number or 0 when the item is missing. It stays installed after this step,
             // because the click that opens the menu is only queued here.
             FooButton::setPopupHandler([](QMenu& menu) {
                 const int chosen = ht::test::chooseMenuPath(menu, QStringLiteral("Add New Item"));
                 if (chosen == 0)
                     fail(QStringLiteral("the mail merge's \"Add..\" offers no Add New Item"));
                 return chosen;
             });
             // The new document is named first, in a dialog of its own.
             expectDialog("CRename");
             // The click is queued so that this step can return first. The naming dialog it leads
             // to is modal, and a direct call would not come back until that dialog closed.
             QMetaObject::invokeMethod(static_cast<QAbstractButton*>(view->templateTabs->button()),
                                       &QAbstractButton::click, Qt::QueuedConnection);
             return true;
         }},
        {QStringLiteral("the new letter is named"),
         [=] {
             auto* rename = qobject_cast<CRename*>(QApplication::activeModalWidget());
             if (!rename)
                 return false;
             // The dialog shows that the menu has been answered, so the handler is taken away
             // before another popup could meet it.
             FooButton::setPopupHandler(nullptr);
             rename->m_Edit->setText(kLetter);
             screenshot(rename, QStringLiteral("mail_merge_new_letter_named"));
             rename->accept();
             return true;
         }},
        {QStringLiteral("the letter starts, and Field on the ribbon offers the tenant's first name"),
         [=] {
             CNotesFormView* editor = wordProcessor(mainWindow);
             // The editor may exist while the naming dialog is still up, so both conditions are
             // needed before typing starts.
             if (!editor || QApplication::activeModalWidget())
                 return false;
             // The user clicks into the letter and types, once the program's window is the active one.
             if (!mainWindow->isActiveWindow()) {
                 // type() relies on the application's focus widget, and there is none while no
                 // window of the program is active. The step asks for activation and tries again
                 // on its next run.
                 mainWindow->activateWindow();
                 return false;
             }
             editor->editor()->setFocus(Qt::MouseFocusReason);
             // The space at the end is part of the letter: the field picked next must land right
             // after it.
             type(QStringLiteral("Dear "));
             pressRibbonButton(mainWindow, QStringLiteral("Field"));
             return true;
         }},
        {QStringLiteral("First Name is picked, and the comma and Enter typed after it go into the letter"),
         [=] {
             CNotesFormView* editor = wordProcessor(mainWindow);
             // The menu is asked for only when the editor is there, and a menu that has not popped
             // up yet means another run.
             QMenu* menu = editor ? editor->fieldMenu() : nullptr;
             if (!menu || !menu->isVisible())
                 return false;
             QAction* firstName = ht::test::menuItemAt(*menu, QStringLiteral("Primary Tenant Data/First Name"));
             if (!firstName) {
                 fail(QStringLiteral("the field menu offers no First Name"));
                 // The menu is hidden on failure too, so that it does not stay open over the steps
                 // that follow.
                 menu->hide();
                 return true;
             }
             screenshot(mainWindow, QStringLiteral("mail_merge_letter_field_menu"));
             // As the menu does when the user picks an item: it closes, then tells.
             menu->hide();
             emit menu->triggered(firstName);
             // No focus is set before this typing. If picking the field leaves the keyboard
             // elsewhere, these characters do not reach the letter, and the comparison in the next
             // step shows it.
             type(QStringLiteral(",\n"));
             // Bold is pressed after the Enter, so it applies to the line typed next and not to
             // the greeting.
             pressRibbonButton(mainWindow, QStringLiteral("Bold"));
             return true;
         }},
        {QStringLiteral("a size is picked in the ribbon's size box, a bold line typed, and the letter saved"),
         [=] {
             CNotesFormView* editor = wordProcessor(mainWindow);
             auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
             // Each lookup allows for the one before it having found nothing, so a missing ribbon,
             // button or box ends in the single failure below.
             ht::RibbonButton* size = ribbon ? ribbon->findByCommand(CNotesFormView::kFontSize) : nullptr;
             auto* sizeBox = size ? size->findChild<QComboBox*>() : nullptr;
             if (!editor || !sizeBox) {
                 fail(QStringLiteral("the word processor or the ribbon's size box is gone"));
                 return true;
             }
             // The box takes the keyboard when the user clicks it; the letter takes it back.
             sizeBox->setFocus(Qt::MouseFocusReason);
             sizeBox->setCurrentIndex(sizeBox->findText(QStringLiteral("14")));
             // Setting the index from code does not emit activated(), which Qt sends for a user's
             // choice, so it is emitted by hand.
             emit sizeBox->activated(sizeBox->currentIndex());
             type(QStringLiteral("Your rent goes up in May"));
             // The merge field appears in the plain text as <<[First Name]>>. The whole letter is
             // compared, so a key lost after the field menu or after the size box is noticed here.
             const QString text = editor->editor()->toPlainText();
             if (text != QStringLiteral("Dear <<[First Name]>>,\nYour rent goes up in May"))
                 fail(QStringLiteral("the letter reads \"%1\" as typed").arg(text));
             screenshot(mainWindow, QStringLiteral("mail_merge_letter_written"));
             pressRibbonButton(mainWindow, QStringLiteral("Save"));
             return true;
         }},
        {QStringLiteral("the letter is stored as a tenant template, its last line bold"),
         [=] {
             CNotesFormView* editor = wordProcessor(mainWindow);
             // The letter counts as saved once the editor no longer reports changes. Until then
             // the database is not read.
             if (!editor || editor->isModified())
                 return false;
             // The note is stored compressed, so the query unpacks it for the document loader.
             CResultSet stored = session()->MakeResultSet(
                 ht::sql("SELECT TableID, RecordID, UNCOMPRESS(Note) FROM Notes WHERE Description = ?", kLetter),
                 nullptr);
             const CRow row = stored.GetNextRow();
             ht::HtmlDocument document;
             // A tenant template is recognised by table 10 and record -1. The missing row is
             // tested first, so its columns are not read, and the content must load as a document
             // as well.
             if (!row || row(0).str() != QLatin1String("10") || row(1).str() != QLatin1String("-1")
                 || !ht::DocumentPackage::load(document, row.GetMBS(2), true, nullptr)) {
                 fail(QStringLiteral("the letter written from the mail merge is not stored as a tenant template"));
             } else {
                 // The last block is the paragraph typed after Bold. Its first fragment stands for
                 // the line, and any weight from bold upwards will do.
                 const QTextBlock last = document.lastBlock();
                 if (last.text() != QLatin1String("Your rent goes up in May")
                     || last.begin().fragment().charFormat().fontWeight() < QFont::Bold)
                     fail(QStringLiteral("the stored letter's last line is \"%1\", not bold as written")
                              .arg(last.text()));
             }
             ht::closeViewWindow(editor);
             return true;
         }},
        {QStringLiteral("the word processor closes"), [=] { return wordProcessor(mainWindow) == nullptr; }},
        {QStringLiteral("the letter is chosen for two tenants; Send And Print saves each as the PDF file chosen"),
         [=] {
             auto* view = visible<CMailMergeDlg>("CMailMergeDlg", mainWindow);
             if (!view)
                 return false;
             // The list shows a template's name in column 1, and the row that carries the letter's
             // name becomes the current one.
             CNotesList* list = view->templateTabs->GetListCtrl();
             for (int row = 0; row < list->topLevelItemCount(); ++row)
                 if (list->topLevelItem(row)->text(1) == kLetter)
                     list->setCurrentItem(list->topLevelItem(row));
             if (list->selectedRow() < 0) {
                 fail(QStringLiteral("the mail merge's list does not show the letter written from it"));
                 return true;
             }
             view->tenantsRadio->click();
             // The grid shows names as last name, comma, first name, so the second tenant is
             // looked for as "Chan, Bea".
             const QStringList tenants{QStringLiteral("Lee, Ann"), kSecondLast + QStringLiteral(", ") + kSecondFirst};
             int ticked = 0;
             for (int row = 1; row < view->grid->GetRowCount(); ++row) {
                 // Rows that are not wanted are unticked explicitly, so that a tick already there
                 // cannot add a letter to the run. The count then has to reach exactly two.
                 const bool wanted = tenants.contains(view->grid->GetItemText(row, CMailMergeDlg::kNameColumn));
                 view->grid->SetCheck(row, CMailMergeDlg::kPropertyColumn, wanted);
                 ticked += wanted ? 1 : 0;
             }
             if (ticked != 2) {
                 fail(QStringLiteral("the mail merge lists %1 of the two tenants").arg(ticked));
                 return true;
             }
             // No printer: the run asks once for the PDF file its letters go into.
             ht::FileChooser::setHandler([folder](const ht::FileChooserRequest& request) {
                 // The request must be for saving a PDF. Anything else is reported and answered
                 // with an empty path.
                 if (request.mode != ht::FileChooserRequest::Mode::Save
                     || !request.filter.contains(QLatin1String("*.pdf"))) {
                     fail(QStringLiteral("a file chooser no step expected: \"%1\"").arg(request.caption));
                     return QString();
                 }
                 // One path is given for the whole run although two letters are sent. The next
                 // step therefore searches the folder for every PDF file instead of opening this
                 // name.
                 return folder->filePath(QStringLiteral("letters.pdf"));
             });
             // The closing message is announced before the click, since the run may show it before
             // the click returns.
             expectPrompt(QStringLiteral("2 letters successfully sent."), ht::IDOK);
             screenshot(mainWindow, QStringLiteral("mail_merge_letter_chosen"));
             view->sendAndPrintButton->click();
             *asked = true;
             return true;
         },
         60},
        {QStringLiteral("each tenant's letter is in its PDF file and filed under the tenant"),
         [=] {
             // The flag is still false when the step before gave up, and then there are no files
             // worth looking at.
             if (!*asked)
                 return true;
             if (!expectedPromptsCame(QStringLiteral("the mail merge's Send And Print")))
                 return true;
             const QStringList files =
                 QDir(folder->path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
             QStringList texts;
             // Line breaks and runs of spaces are reduced to single spaces, so a letter laid out
             // as "Dear Ann," above "Your rent goes up in May" matches the one-line text expected
             // below.
             for (const QString& file : files)
                 texts << ht::test::pdfText(folder->filePath(file)).simplified();
             for (const QString& first : {QStringLiteral("Ann"), kSecondFirst}) {
                 const QString expected = QStringLiteral("Dear %1, Your rent goes up in May").arg(first);
                 // The text must be in one file and no more. A letter still holding the field's
                 // name instead of the tenant's matches neither expectation.
                 if (std::count_if(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(expected); })
                     != 1)
                     fail(QStringLiteral("no one PDF file holds \"%1\": %2")
                              .arg(expected, texts.join(QStringLiteral(" | "))));
             }
             // This catches what the text search lets through: both letters in a single file would
             // each be found once, yet the count would be 1.
             if (files.size() != 2)
                 fail(QStringLiteral("the run wrote %1 PDF files for two letters").arg(files.size()));
             // Tenants are counted, not notes, so two copies filed under one of them still give 1.
             // Only 2 means that both have the letter.
             const QString filed = value(ht::sql(
                 "SELECT COUNT(DISTINCT n.RecordID) FROM Notes n JOIN people p ON p.TenantID = n.RecordID AND p.Type = "
                 "'Primary' WHERE n.TableID = 12 AND n.Description = ? AND p.FirstName IN ('Ann', ?)",
                 kLetter, kSecondFirst));
             if (filed != QLatin1String("2"))
                 fail(QStringLiteral("%1 of the two tenants have the letter filed").arg(filed));
             ht::closeViewWindow(visibleWidget("CMailMergeDlg", mainWindow));
             return true;
         }},
        {QStringLiteral("the mail merge closes again"),
         [=] { return visibleWidget("CMailMergeDlg", mainWindow) == nullptr; }},
    };
}

}  // namespace systest
