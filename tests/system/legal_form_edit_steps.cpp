/*
 * Keeps an N4 with its note, types over the tenant's name in the PDF view, saves, and opens the
 * form again from the pending forms to see that the name stayed. The first step stores a one-page
 * PDF from templateWithField as the N4 template, so the place of the field on the page is known.
 * The steps need this order, since each works on what the one before left. shownText reads what
 * the view shows and keptForm what the database holds, so the typing and the saving are checked
 * apart.
 */
#include "tests/system/legal_form_edit_steps.h"

#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/system/legal_form_steps.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace legal_form_edit_steps {

const QString kKeptProperty = QStringLiteral("Maple Court");
const QString kKeptUnit = QStringLiteral("101");
const QString kNameField = QStringLiteral("b12c96nftenant_name");
// Where the tenant's name lies on the page, in points from the bottom left.
const QRectF kNameRect(72, 600, 328, 24);
// The page size in points, used to scale the click. templateWithField writes the same 612 by 792
// as its MediaBox, so they have to change together.
constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;
// U+0152 is in WinAnsiEncoding, which the template's font uses, but not in Latin-1. A path that
// narrows the text to Latin-1 loses the letter, and the name is then not found.
const QString kTyped = QStringLiteral("Dana \u0152uvre-Smith");
constexpr int kSaveCommand = 57603;  // File > Save

// The text the PDF view shows now, read through its own file of the page as shown.
QString shownText(QWidget* view)
{
    // The method is called by name and has to be invokable. If the call fails the path stays
    // empty, and the empty text returned then fails the callers' search for the name. A direct
    // call is needed because a queued one cannot return a value.
    QString shown;
    QMetaObject::invokeMethod(view, "shownPdf", Qt::DirectConnection, Q_RETURN_ARG(QString, shown));
    return shown.isEmpty() ? QString() : ht::test::pdfText(shown);
}

QString keptForm()
{
    // HEX turns the stored form into text that can be compared before and after a save. The
    // highest ID picks the newest such note of the unit's tenant; with no note the result is
    // empty.
    return value(ht::sql("SELECT HEX(n.Note) FROM notes n JOIN apts a ON a.TenantID = n.RecordID JOIN buildings b ON "
                         "b.ID = a.BuildingID WHERE n.TableID = 5001 AND n.Description = 'Form N4 sent. (saved)' AND "
                         "a.Name = ? AND b.Name = ? ORDER BY n.ID DESC LIMIT 1",
                         kKeptUnit, kKeptProperty));
}

}  // namespace legal_form_edit_steps

using namespace legal_form_edit_steps;

// The objects are numbered by their place in the list: 1 catalog, 2 pages, 3 page, 4 field, 5
// font, 6 content. References such as "5 0 R" rely on that order. The title and field name go into
// PDF strings unescaped, so they must hold no backslash or unbalanced parenthesis.
QByteArray templateWithField(const QString& title, const QString& field, const QRectF& rect)
{
    const QByteArray content = "BT /F1 14 Tf 72 700 Td (" + title.toLatin1() + ") Tj ET";
    // PDF measures upwards from the bottom, so top() of the rectangle is its lower edge here.
    // kNameRect (72, 600, 328 wide, 24 high) gives "72 600 400 624".
    const QByteArray box = QByteArray::number(rect.left()) + ' ' + QByteArray::number(rect.top()) + ' '
        + QByteArray::number(rect.right()) + ' ' + QByteArray::number(rect.bottom());
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 "
        "R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 6 0 "
        "R /Annots [4 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /F 4 /P 3 0 R /FT /Tx /T (" + field.toLatin1() + ") /Rect [" + box
            + "] /DA (/Helv 12 Tf 0 g) >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, as the table needs the byte where "n 0 obj" starts.
        // The first offset is 9, the length of the header line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    // Six objects and the free entry 0 make 7 entries. Each entry must be exactly 20 bytes, hence
    // the padding to ten digits and the space before the line end: "0000000009 00000 n ".
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

std::vector<Step> legalFormEditSteps(QWidget* mainWindow)
{
    // Shared pointers, because the lambdas run after this function has returned and have to keep
    // these values from one asking to the next.
    auto asked = std::make_shared<bool>(false);
    auto listed = std::make_shared<bool>(false);
    auto saved = std::make_shared<QString>();
    return {
        {QStringLiteral("an N4 with a field to fill is kept among the pending forms for the tenant's unit"),
         [=] {
             if (!*asked) {
                 *asked = true;
                 DBPERM* db = session();
                 if (!db)
                     return false;
                 db->PerformQuickQuery(ht::sql(
                     "UPDATE legalforms SET PDFFile = ? WHERE PDFName = 'N4' AND Province = (SELECT Province FROM "
                     "buildings WHERE Name = ?)",
                     templateWithField(QStringLiteral("N4 Notice to End your Tenancy"), kNameField, kNameRect),
                     kKeptProperty));
                 // The new template and the expected dialog have to be in place before the press:
                 // a dialog nobody expects is closed as a failure. The press comes after this step
                 // returns, so the dialog is looked for at a later asking.
                 expectDialog("CLegalForm");
                 pressRibbonButton(mainWindow, QStringLiteral("Legal Forms"));
                 return false;
             }
             QWidget* dialog = visibleWidget("CLegalForm");
             if (!dialog)
                 return false;
             // The form kept with its note, for review.
             auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("logBox"));
             if (!keep) {
                 fail(QStringLiteral("the legal forms dialog has no box to keep the form with its note"));
                 return true;
             }
             fillN4(
                 dialog, [keep] { keep->setChecked(true); }, QStringLiteral("Pending Forms"));
             return true;
         }},
        {QStringLiteral("the tenant's name is typed over in the PDF view and the form saved"),
         [=] {
             QWidget* view = visibleWidget("CPDFView", mainWindow);
             if (!view)
                 return false;
             auto* page = view->findChild<QWidget*>(QStringLiteral("page1"));
             if (!page || page->width() <= 0) {
                 fail(QStringLiteral("the PDF view shows no page of the form"));
                 return true;
             }
             const QPointF inField = kNameRect.center();
             // Scales points to the widget's pixels and turns y over, since widgets measure from
             // the top. The field's centre is (236, 612); on a page shown 1224 by 1584 the click
             // lands at (472, 360).
             clickAt(page,
                     QPointF(inField.x() / kPageWidth * page->width(),
                             (kPageHeight - inField.y()) / kPageHeight * page->height()));
             auto* editor = page->findChild<QLineEdit*>();
             if (!editor || !editor->isVisible()) {
                 fail(QStringLiteral("a click into the tenant's name opens no place to type"));
                 return true;
             }
             // Shows that the program filled the field from the tenant before the name is typed
             // over. The step goes on after this failure.
             if (editor->text().trimmed().isEmpty())
                 fail(QStringLiteral("the N4's tenant name was not filled"));
             // Ctrl+A selects the filled name so that the typed one replaces it; otherwise the two
             // would be joined. Return then ends the edit.
             pressKey(editor, Qt::Key_A, QString(), Qt::ControlModifier);
             pressKey(editor, 0, kTyped);
             pressKey(editor, Qt::Key_Return);
             // Lets events posted by the edit run before the shown text is read.
             QApplication::processEvents();
             const QString shown = shownText(view);
             if (!shown.contains(kTyped))
                 fail(QStringLiteral("the PDF view shows \"%1\" after the name was typed").arg(shown.simplified()));
             screenshot(mainWindow, QStringLiteral("legal_form_typed_into"));

             *saved = keptForm();
             // Found by command ID, so the menu's wording does not matter. An action without the
             // property reads as 0 and is passed over.
             QAction* save = nullptr;
             for (QAction* action : mainWindow->findChildren<QAction*>())
                 if (action->property("commandId").toInt() == kSaveCommand)
                     save = action;
             if (!save) {
                 fail(QStringLiteral("the File menu has no Save"));
                 return true;
             }
             save->trigger();
             // Any change to the stored form passes here; whether it holds the typed name is seen
             // when the form is opened again.
             if (keptForm() == *saved)
                 fail(QStringLiteral("File > Save left the kept form as it was"));
             // With this view closed, the CPDFView the next step finds is the one opened from the
             // pending forms.
             closeWindowOf(view);
             return true;
         },
         60},
        {QStringLiteral("the form opens again from Pending Legal Forms, showing the name typed"),
         [=] {
             if (!*listed) {
                 *listed = true;
                 pressRibbonButton(mainWindow, QStringLiteral("Pending Legal Forms"));
                 return false;
             }
             // Looked for before the list: once the form is open, going through the list again
             // would call EditNote a second time.
             if (QWidget* view = visibleWidget("CPDFView", mainWindow)) {
                 const QString shown = shownText(view);
                 if (!shown.contains(kTyped))
                     fail(QStringLiteral("the form opened again shows \"%1\"").arg(shown.simplified()));
                 screenshot(mainWindow, QStringLiteral("legal_form_opened_again"));
                 closeWindowOf(view);
                 closeWindowOf(visibleWidget("CPendingForms", mainWindow));
                 return true;
             }
             QWidget* pending = visibleWidget("CPendingForms", mainWindow);
             auto* tabs = pending ? pending->findChild<CNoteTabCtrl*>() : nullptr;
             if (!tabs)
                 return false;
             CNotesList* list = tabs->GetListCtrl();
             for (int row = 0; row < list->topLevelItemCount(); ++row) {
                 QTreeWidgetItem* item = list->topLevelItem(row);
                 // Every column is searched, so the order of the list's columns does not matter.
                 for (int column = 0; column < item->columnCount(); ++column)
                     if (item->text(column).contains(QStringLiteral("Form N4 sent. (saved)"))) {
                         // The row is made current before EditNote, which is given no row.
                         // Returning false has the step asked again until the PDF view is there.
                         list->setCurrentItem(item);
                         tabs->EditNote();
                         return false;
                     }
             }
             // Reached when the list is shown without the note; the step fails at once instead of
             // waiting for its time to run out.
             fail(QStringLiteral("Pending Legal Forms does not list the N4 kept"));
             return true;
         },
         60},
    };
}

}  // namespace systest
