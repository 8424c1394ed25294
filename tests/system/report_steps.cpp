/*
 * Checks what the report chooser offers, then runs the rent roll and reads the text of the PDF it
 * produces. A temporary folder shared by the steps receives the file: the second step points the
 * viewer at it before pressing Go, and the third looks there until the text appears, then puts the
 * program's own viewer back. The expected tenant values come from the database, not from fixed
 * text.
 */
#include "tests/system/report_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Reports/chooser/report_parent.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/system/viewer_pdf.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace systest {

namespace {

// A null list gives no texts, which the caller takes as a pane that is not filled yet.
QStringList paneTexts(QTreeWidget* list)
{
    QStringList texts;
    for (int row = 0; list && row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(0);
    return texts;
}

// Starts at row 0 and skips no heading rows, so a position in this list is also the row number in
// the grid. Choosing a report by its index relies on that.
QStringList listedReports(CReportParent* view)
{
    QStringList listed;
    for (int row = 0; view && row < view->grid->GetRowCount(); ++row)
        listed << view->grid->GetItemText(row, 0);
    return listed;
}

}  // namespace

std::vector<Step> reportSteps(QWidget* mainWindow)
{
    // The viewer folder holds a stand-in that has the real viewer write a PDF file.
    auto folder = std::make_shared<QTemporaryDir>();
    // The steps hold the folder through shared pointers, because QTemporaryDir removes the
    // directory when it is destroyed and the steps run after this function returns.
    return {
        viewOpens(mainWindow, QStringLiteral("Reports"), "CReportParent"),
        {QStringLiteral("the list pane offers the report types and Financial lists the statements"),
         [mainWindow] {
             QTreeWidget* pane = listPane(mainWindow);
             const QStringList types = paneTexts(pane);
             // Fewer than six types means the pane is still being filled, so the step is not over.
             // With six or more the comparison below is strict: an extra type or another order is
             // a failure.
             if (types.size() < 6)
                 return false;
             const QStringList expected{"Property", "Financial", "Parking/Lockers", "Job/Inventory", "Payroll", "Custom"};
             if (types != expected)
                 fail(QStringLiteral("the list pane offers \"%1\"").arg(types.join(QStringLiteral(", "))));
             if (!pickInPane(pane, QStringLiteral("Financial")))
                 return true;
             auto* view = visible<CReportParent>("CReportParent", mainWindow);
             if (!view)
                 return true;
             // The statements come with the program: its first start put them in the new database.
             const QStringList listed = listedReports(view);
             for (const char* statement : {"Trial Balance", "Income Statement", "Balance Sheet", "General Ledger Detail",
                                           "Aged Receivables"})
                 if (!listed.contains(QLatin1String(statement)))
                     fail(QStringLiteral("Financial lists \"%1\", without %2")
                              .arg(listed.join(QStringLiteral(", ")), QLatin1String(statement)));
             screenshot(mainWindow, QStringLiteral("report_chooser"));
             return true;
         }},
        {QStringLiteral("the rent roll is chosen under Property and opened with Go"),
         [mainWindow, folder] {
             auto* view = visible<CReportParent>("CReportParent", mainWindow);
             if (!view || !folder->isValid())
                 return false;
             // Must come before Go is clicked, so that the report opens with the viewer that
             // writes rent_roll.pdf into the shared folder.
             useViewerWritingPdf(folder->path(), QStringLiteral("rent_roll.pdf"));
             if (!pickInPane(listPane(mainWindow), QStringLiteral("Property")))
                 return false;
             const int row = int(listedReports(view).indexOf(QStringLiteral("Rent Roll")));
             if (row < 0) {
                 fail(QStringLiteral("Property lists \"%1\", without the rent roll")
                          .arg(listedReports(view).join(QStringLiteral(", "))));
                 return true;
             }
             view->grid->SetFocusCell(row, 0);
             // The button is checked first because a click on a disabled button does nothing, and
             // the next step would then wait for a PDF that never comes.
             if (!view->goButton->isEnabled()) {
                 fail(QStringLiteral("Go stays disabled with the rent roll chosen"));
                 return true;
             }
             view->goButton->click();
             return true;
         }},
        {QStringLiteral("the rent roll's PDF lists the tenant with the rent and the balance"),
         [folder] {
             const QString text = ht::test::pdfText(folder->filePath(QStringLiteral("rent_roll.pdf")));
             // The file may not exist or be complete yet, so the step waits until the report's
             // title can be read from it. This step is given 60, as making the report takes longer
             // than a change on screen.
             if (!text.contains(QStringLiteral("Rent Roll")))
                 return false;
             useProgramViewer();
             // One row is fetched as five parts, such as North|12|Tran, Lee|950.00|0.00, with the
             // amounts cast to two decimals to match the print. CONCAT_WS leaves out NULL values,
             // so a missing value, like a missing tenancy, gives other than five parts and is
             // caught below.
             const QStringList tenant = value(QStringLiteral(
                 "SELECT CONCAT_WS('|', b.name, a.Name, CONCAT(p.LastName, ', ', p.FirstName), "
                 "CAST(t.RentCharge AS DECIMAL(12, 2)), CAST(t.Balance AS DECIMAL(12, 2))) FROM tenantinfo t JOIN apts "
                 "a ON a.TenantID = t.ID JOIN buildings b ON b.id = a.BuildingID JOIN people p ON p.TenantID = t.ID AND "
                 "p.Type = 'Primary' ORDER BY t.ID LIMIT 1"))
                                            .split(u'|');
             if (tenant.size() != 5) {
                 fail(QStringLiteral("no tenancy to find on the rent roll"));
                 return true;
             }
             // Each part is looked for anywhere in the text, so this shows that the values are
             // printed, not that they stand on the same row.
             for (const QString& shown : tenant)
                 if (!text.contains(shown))
                     fail(QStringLiteral("the rent roll does not show %1: %2").arg(shown, text));
             if (!text.contains(QStringLiteral("Total")))
                 fail(QStringLiteral("the rent roll has no totals: %1").arg(text));
             return true;
         },
         60},
    };
}

}  // namespace systest
