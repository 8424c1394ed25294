/*
 * Drives the legal forms dialog as a user would and checks what Go leaves behind. legalFormSteps
 * returns three steps that share two values on the heap: whether the dialog has been asked for,
 * and how many sent notes the tenant had before. A step that returns false is run again, so
 * waiting for a window is simply an early return. The first step stores a template made by
 * templatePdf, the second has fillN4 choose and press Go, and the third compares the note count
 * with the earlier one.
 */
#include "tests/system/legal_form_steps.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>

#include <memory>

namespace systest {

namespace {

const QString kFormProperty = QStringLiteral("Maple Court");
const QString kFormUnit = QStringLiteral("101");

// Counts the N4 notes filed under whoever is now the unit's tenant. The join runs through the
// unit's TenantID, so a vacant unit counts 0.
QString sentForms()
{
    return value(ht::sql("SELECT COUNT(*) FROM notes n JOIN apts a ON a.TenantID = n.RecordID JOIN buildings b ON "
                         "b.ID = a.BuildingID WHERE n.TableID = 5000 AND n.Description = 'Form N4 sent.' AND a.Name = ? "
                         "AND b.Name = ?",
                         kFormUnit, kFormProperty));
}

}  // namespace

QByteArray templatePdf(const QString& text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 400), text);
    // The painter is ended before the bytes are returned, because the PDF is only completed in the
    // buffer at that point.
    painter.end();
    return bytes;
}

bool fillN4(QWidget* dialog, const std::function<void()>& beforeGo, const QString& logPlace)
{
    auto* property = dialog->findChild<QComboBox*>(QStringLiteral("propertyBox"));
    auto* unit = dialog->findChild<QComboBox*>(QStringLiteral("unitBox"));
    auto* form = dialog->findChild<QComboBox*>(QStringLiteral("formBox"));
    auto* place = dialog->findChild<QComboBox*>(QStringLiteral("logPlaceBox"));
    auto* go = dialog->findChild<QPushButton*>(QStringLiteral("goButton"));
    if (!property || !unit || !form || !place || !go) {
        fail(QStringLiteral("the legal forms dialog lacks its lists or Go"));
        return false;
    }
    // The picks stop at the first one that fails, and an empty log place leaves that list as the
    // dialog set it.
    if (!pick(property, kFormProperty) || !pick(unit, kFormUnit) || !pick(form, QStringLiteral("N4"))
        || (!logPlace.isEmpty() && !pick(place, logPlace)))
        return false;
    if (!go->isEnabled()) {
        fail(QStringLiteral("Go stays disabled with a unit and a form chosen"));
        return false;
    }
    // The callback runs with the choices made and Go not yet pressed, so a screenshot taken in it
    // shows the filled dialog.
    if (beforeGo)
        beforeGo();
    go->click();
    return true;
}

std::vector<Step> legalFormSteps(QWidget* mainWindow)
{
    auto asked = std::make_shared<bool>(false);
    auto before = std::make_shared<QString>();
    return {
        {QStringLiteral("Legal Forms opens from the ribbon"),
         [=] {
             // The template is inserted and the notes counted on the first run alone. Later runs
             // fall through to the check for the dialog, so waiting adds no second template.
             if (!*asked) {
                 *asked = true;
                 DBPERM* db = session();
                 if (!db)
                     return false;
                 // The property's province has an N4.
                 db->PerformQuickQuery(ht::sql("INSERT INTO legalforms (PDFName, Province, type, PDFFile) SELECT "
                                               "'N4', Province, -1, ? FROM buildings WHERE Name = ?",
                                               templatePdf(QStringLiteral("N4 Notice to End your Tenancy")),
                                               kFormProperty));
                 *before = sentForms();
                 expectDialog("CLegalForm");
                 pressRibbonButton(mainWindow, QStringLiteral("Legal Forms"));
                 return false;
             }
             return visibleWidget("CLegalForm") != nullptr;
         }},
        {QStringLiteral("an N4 is filled for the tenant's unit"),
         [=] {
             QWidget* dialog = visibleWidget("CLegalForm");
             if (!dialog)
                 return false;
             // The result is not needed: a failure has been reported by then, and the step ends
             // either way.
             fillN4(dialog, [dialog] { screenshot(dialog, QStringLiteral("legal_forms")); });
             return true;
         }},
        {QStringLiteral("the N4 shows in the PDF view, the dialog closed, and the tenant's file notes it"),
         [=] {
             QWidget* view = visibleWidget("CPDFView", mainWindow);
             if (!view)
                 return false;
             screenshot(mainWindow, QStringLiteral("legal_form_pdf_view"));
             if (visibleWidget("CLegalForm"))
                 fail(QStringLiteral("the legal forms dialog stayed open over the PDF view"));
             auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget());
             // The view may sit several widgets deep, so the search climbs until it meets the MDI
             // window or runs out of parents.
             for (QWidget* w = view; w && !window; w = w->parentWidget())
                 window = qobject_cast<QMdiSubWindow*>(w);
             if (!window || !window->windowTitle().startsWith(QStringLiteral("PDF View")))
                 fail(QStringLiteral("the PDF view is not a window of the frame titled PDF View"));
             // Exactly one note more is wanted: with 0 before, both 0 and 2 now are failures.
             if (sentForms().toInt() != before->toInt() + 1)
                 fail(QStringLiteral("the tenant's file does not note the N4 sent (%1 before, %2 now)")
                          .arg(*before, sentForms()));
             if (window)
                 window->close();
             return true;
         },
         60},
    };
}

}  // namespace systest
