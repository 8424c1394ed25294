/*
 * Asks for a tenant's account history from the transaction window and checks the PDF that comes of
 * it. The first step directs the viewer's output into a temporary folder and clicks the history
 * link. The second waits until the PDF's text carries the report title, then compares its date
 * range and balance with the database and looks at the arguments the viewer was started with. Both
 * steps share the folder, so they have to run in this order.
 */
#include "tests/system/report_view_steps.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Transactions/views/transaction_window.h"
#include "controls/wnd_hyperlink.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/system/viewer_pdf.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace systest {

std::vector<Step> reportViewSteps(QWidget* mainWindow)
{
    // The viewer folder holds a stand-in that notes its arguments and runs the real viewer for a PDF.
    auto folder = std::make_shared<QTemporaryDir>();
    // Both lambdas hold the shared pointer, so the directory, which QTemporaryDir deletes when it
    // is destroyed, outlives this function and lasts as long as the steps.
    return {
        {QStringLiteral("the tenant's account history is asked for from the transaction window"),
         [mainWindow, folder] {
             auto* window = visible<CTransactionMain>("CTransactionMain", mainWindow);
             DBPERM* db = session();
             if (!window || !db)
                 return false;
             // The account history came with the program: its first start put it into the new database.
             useViewerWritingPdf(folder->path(), QStringLiteral("history.pdf"));
             window->historyLink->click();
             return true;
         }},
        {QStringLiteral("the viewer shows the history's rows from the program's data"),
         [folder] {
             const QString text = ht::test::pdfText(folder->filePath(QStringLiteral("history.pdf")));
             if (!text.contains(QStringLiteral("Tenant Account History")))
                 return false;
             // From here on the step ends with true whatever the checks find, so this runs once,
             // after the PDF has been written.
             useProgramViewer();
             // The window asks for the history up to today: the rows dated so far, and the balance they make.
             const QString today = QDate::currentDate().toString(Qt::ISODate);
             if (!text.contains(QStringLiteral("From 1990-01-01 to ") + today))
                 fail(QStringLiteral("the viewed history is not the one up to today: %1").arg(text));
             // Count and balance come back as one text: rows of 600.00 and -575.00 give "2|25.00".
             // A row whose code has PlusMinus 0 is counted but adds nothing, and IFNULL turns the
             // sum of no rows into "0|0.00".
             const QStringList ledger =
                 value(ht::sql("SELECT CONCAT(COUNT(*), '|', CAST(IFNULL(SUM(IF(c.PlusMinus != 0, h.Amount, 0)), 0) AS "
                               "DECIMAL(12, 2))) FROM tenanthistory h JOIN codes c ON c.ID = h.Code WHERE h.TenantID = "
                               "(SELECT TenantID FROM apts WHERE Name = '101' AND TenantID IS NOT NULL LIMIT 1) AND "
                               "h.Date <= ?",
                               today))
                     .split(u'|');
             if (ledger.value(0).toInt() > 0 && !text.contains(ledger.value(1)))
                 fail(QStringLiteral("the viewed history does not show the balance %1 of the rows up to today: %2")
                          .arg(ledger.value(1), text));
             QFile file(folder->filePath(QStringLiteral("arguments.txt")));
             file.open(QIODevice::ReadOnly);
             const QStringList arguments = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
             // The five lines are the report's path, then -host and -port, each followed by its
             // value. The values themselves are not compared.
             if (arguments.size() != 5 || !arguments.value(0).endsWith(QStringLiteral("/report.xml")) ||
                 arguments.value(1) != QLatin1String("-host") || arguments.value(3) != QLatin1String("-port"))
                 fail(QStringLiteral("the viewer was started with: %1").arg(arguments.join(u' ')));
             return true;
         },
         60},
    };
}

}  // namespace systest
