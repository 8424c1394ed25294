/*
 * Builds the steps that print a receipt, a vendor's cheque and a deposit slip to PDF and check the
 * text of each. One list installs choosePdf as the file chooser's handler; each PDF save it
 * answers adds a numbered path to g_chosen, where later steps find their own file through
 * chosenAs. The cheque takes two steps, one that notes what exists and clicks, and one that polls
 * for what is new. The deposit slip goes another way, through a viewer told to write into a
 * temporary folder. Payments, cheque 1001 and the refund deposit must already be in the database.
 */
#include "tests/system/cheque_receipt_pdf_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/temp_directory.h"
#include "modules/accounting/payables/print_cheques_dlg.h"
#include "modules/accounting/receivables/deposit_dlg.h"
#include "platform/file_chooser.h"
#include "tests/support/pdf/lasting_pdf.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/system/viewer_pdf.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace cheque_receipt_pdf_steps {

// The PDF files chosen in place of the missing printer, in the order asked.
QStringList g_chosen;

// A folder of its own keeps the saved prints out of madeReportFiles, which looks in the temporary
// directory but not below it. The name is appended without a separator, so GetTempDirectory has to
// end in one.
QString chosenFolder() { return GetTempDirectory() + QStringLiteral("printed/"); }

// The ending of a suggested PDF file's name after what it holds: made today.
QString todaysPdf() { return u' ' + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".pdf"); }

// The user's answer when the print road offers a PDF file: a file of the
// run's folder named as the road suggests, numbered in the order asked. The
// road suggests a file the user keeps, dated, in a folder that stays.
QString choosePdf(const ht::FileChooserRequest& request)
{
    // Only a save request whose filter offers *.pdf is answered. Any other is recorded as a
    // failure and gets an empty path, and g_chosen stays as it was, so the numbering counts PDF
    // prints alone.
    if (request.mode != ht::FileChooserRequest::Mode::Save || !request.filter.contains(QLatin1String("*.pdf"))) {
        fail(QStringLiteral("a file chooser no step expected: \"%1\"").arg(request.caption));
        return QString();
    }
    const QString suggested = QFileInfo(request.directory).fileName();
    // The ending is cut off by its length: " 2024-05-01.pdf" has 15 characters, so "Receipt
    // 2024-05-01.pdf" leaves "Receipt". The std::min is needed because chopped() must not be asked
    // for more characters than the name has.
    const QString problem = ht::test::lastingPdfProblem(
        request.directory, suggested.chopped(std::min(suggested.size(), todaysPdf().size())));
    // A poor suggestion fails the run but the path is still returned, so the print goes on and the
    // later steps can check its content.
    if (!problem.isEmpty())
        fail(QStringLiteral("the PDF file suggested: %1").arg(problem));
    // The first receipt becomes "1 Receipt 2024-05-01.pdf". The number keeps two prints with the
    // same suggested name apart, and the space after it is what chosenAs matches on.
    g_chosen << chosenFolder()
            + QStringLiteral("%1 %2").arg(g_chosen.size() + 1).arg(QFileInfo(request.directory).fileName());
    return g_chosen.last();
}

// The files chosen since `before` that were suggested for `what` ("Receipt").
QStringList chosenAs(const QString& what, qsizetype before = 0)
{
    QStringList files;
    // `before` is the size g_chosen had at an earlier moment, so index `before` is the first file
    // chosen after it; 0 searches the whole run. The space put before `what` makes the match begin
    // at a word.
    for (qsizetype i = before; i < g_chosen.size(); ++i)
        if (g_chosen[i].endsWith(u' ' + what + todaysPdf()))
            files << g_chosen[i];
    return files;
}

int pageCount(const QString& pdf)
{
    // A file that cannot be loaded counts as 0 pages, so a comparison with 1 catches a missing or
    // broken PDF as well as one of the wrong length.
    QPdfDocument paper;
    return paper.load(pdf) == QPdfDocument::Error::None ? paper.pageCount() : 0;
}

// The PDF files the FO processor made in the program's temporary folder: a
// report document's files are named by ten letters.
QStringList madeReportFiles()
{
    // Each question mark stands for one character of whatever kind, so the length of the name
    // decides, not its letters. The steps compare two such lists, taken before and after a print,
    // to find the new files.
    QStringList files;
    for (const QString& name :
         QDir(GetTempDirectory()).entryList({QStringLiteral("??????????.pdf")}, QDir::Files, QDir::Name))
        files << GetTempDirectory() + name;
    return files;
}

// Each missing part is a failure of its own, with the first 600 characters of the text to show
// what was there. Callers pass simplified text, so a part still matches when the PDF breaks it
// over two lines.
void expectText(const QString& what, const QString& text, const QStringList& parts)
{
    for (const QString& part : parts)
        if (!text.contains(part))
            fail(QStringLiteral("%1 lacks \"%2\": %3").arg(what, part, text.left(600)));
}

}  // namespace cheque_receipt_pdf_steps

using namespace cheque_receipt_pdf_steps;

std::vector<Step> printToPdfSteps(QWidget*)
{
    return {
        {QStringLiteral("with no printer installed, the user saves each print as a PDF file"),
         [] {
             // choosePdf only names a path and makes no folder, so the folder has to exist before
             // the first print is saved.
             QDir().mkpath(chosenFolder());
             ht::FileChooser::setHandler(choosePdf);
             return true;
         }},
    };
}

std::vector<Step> chequeReceiptPdfSteps(QWidget* mainWindow)
{
    // The steps run long after this function has returned, so what one step hands to the next
    // lives behind shared pointers that the lambdas copy.
    auto chosenBefore = std::make_shared<qsizetype>(0);
    auto madeBefore = std::make_shared<QStringList>();
    // The folder is deleted with the last lambda that holds it, so it lasts for as long as the
    // steps that write and read the slip.
    auto viewerFolder = std::make_shared<QTemporaryDir>();
    return {
        {QStringLiteral("the receipt of the tenant's cheque came out as the PDF file chosen, holding its figures"),
         [] {
             // The search covers the whole run, because the receipt was printed when the payment
             // was taken, before this step.
             const QStringList receipts = chosenAs(QStringLiteral("Receipt"));
             if (receipts.size() != 1) {
                 // Recording a failure does not stop the script; returning true moves on to the
                 // next step, while false would only ask the same question again until the time
                 // limit.
                 fail(QStringLiteral("%1 receipts were saved for the tenant's one cheque").arg(receipts.size()));
                 return true;
             }
             const QString text = ht::test::pdfText(receipts.front()).simplified();
             // Takes the word after the label: "Receipt no. 57 Property: ..." gives "57". Without
             // the label the number is empty, toInt() makes it 0, and the amount check below
             // fails.
             const QString number = text.section(QStringLiteral("Receipt no. "), 1).section(u' ', 0, 0);
             // The balance the cheque left: the tenant's ledger up to it.
             const QString left = value(ht::sql(
                 "SELECT SUM(t.Amount) FROM tenanthistory t JOIN codes c ON c.ID = t.Code JOIN tenanthistory p ON "
                 "p.TenantID = t.TenantID WHERE p.ID = ? AND c.PlusMinus <> 0 AND t.ID <= p.ID",
                 number.toInt()));
             // A payment is stored as a negative amount in the tenant's ledger, so the $600.00
             // received is the row with -600.00.
             if (value(ht::sql("SELECT Amount FROM tenanthistory WHERE ID = ?", number.toInt()))
                 != QLatin1String("-600.00"))
                 fail(QStringLiteral("the receipt names the ledger row \"%1\", not the cheque's").arg(number));
             // The balance is worked out from the ledger rather than written here as a fixed
             // figure, so the receipt has to agree with the rows up to and including its own.
             expectText(QStringLiteral("the receipt"), text,
                        {QStringLiteral("Property: Maple Court"), QStringLiteral("Unit: 101"), QStringLiteral("Lee"),
                         QStringLiteral("Amount received: $600.00"), QStringLiteral("Paid by: Cheque #311"),
                         QStringLiteral("Rent: $600.00"),
                         QStringLiteral("Balance after this payment: $") + ht::moneyText(left.toDouble())});
             return true;
         }},
        {QStringLiteral("the cheque layout that ships is in the database, put there by the start-up"),
         [] {
             DBPERM* db = session();
             // No session yet means try again at the next tick, not a failure.
             if (!db)
                 return false;
             const QString style = db->options.value(QStringLiteral("cheque_style_name"));
             const QString stored = value(
                 ht::sql("SELECT CONCAT(IndividualRecord, '|', shipped_digest IS NOT NULL, '|', LENGTH(xsltfo) > 0) "
                         "FROM reports WHERE Name = ?",
                         style));
             // The three parts are the IndividualRecord value, whether a shipped digest is stored,
             // and whether the layout has any content. If no report has the style's name, the
             // value is empty and fails here too.
             if (stored != QLatin1String("28|1|1"))
                 fail(QStringLiteral("the cheque style \"%1\" is stored as \"%2\"").arg(style, stored));
             // Later prints go to PDF files chosen as well, whatever step chose a file since.
             ht::FileChooser::setHandler(choosePdf);
             return true;
         }},
        viewOpens(mainWindow, QStringLiteral("Print Cheques"), "CPrintChequeDlg"),
        {QStringLiteral("Print Selected prints the vendor's cheque"),
         [mainWindow, chosenBefore, madeBefore] {
             auto* view = visible<CPrintChequeDlg>("CPrintChequeDlg", mainWindow);
             if (!view)
                 return false;
             // The vendor's cheque, alone, in its company's list.
             if (!pick(view->companyBox,
                       value(QStringLiteral("SELECT c.Name FROM companies c JOIN payments p ON p.CompanyID = c.ID "
                                            "WHERE p.ItemNumber = '1001'"))))
                 return true;
             int row = -1;
             // Every data row is set, not just the wanted one, so a tick left on another cheque is
             // cleared and 1001 prints alone.
             for (int r = view->grid->GetFixedRowCount(); r < view->grid->GetRowCount(); ++r) {
                 const bool vendors = view->grid->GetItemText(r, CPrintChequeDlg::NumberColumn)
                     == QLatin1String("1001");
                 view->grid->SetCheck(r, CPrintChequeDlg::NumberColumn, vendors);
                 if (vendors)
                     row = r;
             }
             if (row < 0) {
                 fail(QStringLiteral("Print Cheques does not list the vendor's cheque 1001"));
                 return true;
             }
             screenshot(mainWindow, QStringLiteral("print_cheques_vendor_cheque"));
             *chosenBefore = g_chosen.size();
             *madeBefore = madeReportFiles();
             // The processor's run is waited for behind a progress dialog.
             expectDialog("QProgressDialog");
             // The click is queued so that it runs after this step has returned. A direct click
             // would keep the step running while the print is waited for, and Script::tick starts
             // no step while another runs. Both snapshots above must be taken before it.
             QMetaObject::invokeMethod(static_cast<QAbstractButton*>(view->printButton), &QAbstractButton::click,
                                       Qt::QueuedConnection);
             return true;
         }},
        {QStringLiteral("the vendor's cheque came out as the PDF file chosen, from a PDF holding its payee, date, "
                        "amount and stub"),
         [mainWindow, chosenBefore, madeBefore, waited = std::make_shared<QElapsedTimer>()] {
             // Only files that were not there before the click count, so reports left by earlier
             // prints cannot pass for this one.
             QStringList made = madeReportFiles();
             for (const QString& old : *madeBefore)
                 made.removeAll(old);
             // A cheque run's file is named by the cheques it holds.
             const QStringList saved = chosenAs(QStringLiteral("Cheque 1001"), *chosenBefore);
             const bool open = visibleWidget("CPrintChequeDlg", mainWindow) != nullptr;
             // The print has ended only when its window is gone, the processor has made a new PDF
             // and the chosen file has been asked for; until then the step polls.
             if (open || made.isEmpty() || saved.isEmpty()) {
                 // The clock starts at the first unfinished look. Its limit of 150 seconds lies
                 // below the step's own 180, so a stuck print is reported with what was lacking
                 // instead of a bare time-out.
                 if (!waited->isValid())
                     waited->start();
                 if (waited->elapsed() < 150000)
                     return false;
                 fail(QStringLiteral("the cheque's print did not end: Print Cheques %1, %2 new PDF files, %3 saved")
                          .arg(open ? QStringLiteral("open") : QStringLiteral("closed"))
                          .arg(made.size())
                          .arg(saved.size()));
                 return true;
             }
             if (saved.size() != 1 || pageCount(saved.front()) != 1)
                 fail(QStringLiteral("the cheque was saved as %1 PDF files, the first of %2 pages")
                          .arg(saved.size())
                          .arg(pageCount(saved.front())));
             // The file chosen in place of the printer is the processor's PDF itself.
             const QString text = ht::test::pdfText(saved.front()).simplified();
             // The cheque is expected to show its date in the same form in which the database
             // returns it.
             const QString date = value(QStringLiteral("SELECT `Date` FROM payments WHERE ItemNumber = '1001'"));
             expectText(QStringLiteral("the cheque"), text,
                        {QStringLiteral("Acme Roofing"), date, QStringLiteral("One hundred twenty and 00/100"),
                         QStringLiteral("**120.00"), QStringLiteral("Cheque #1001"), QStringLiteral("V-100")});
             // The text alone does not show that the program noted the print, so the payment's own
             // flag is checked as well.
             if (value(QStringLiteral("SELECT printed FROM payments WHERE ItemNumber = '1001'")) != QLatin1String("1"))
                 fail(QStringLiteral("the printed cheque is not marked printed"));
             return true;
         },
         180},
        {QStringLiteral("Deposits opens on the contractor's refund"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             // The step is polled until the page is ready; the flag makes sure that the ribbon
             // button is pressed only the first time.
             if (!*asked) {
                 *asked = true;
                 pressRibbonButton(mainWindow, QStringLiteral("Deposits"));
             }
             auto* page = visible<CDepositDlg>("CDepositDlg", mainWindow);
             if (!page || !page->initialised())
                 return false;
             const int id = value(ht::sql("SELECT ID FROM deposits WHERE memo = ?", QStringLiteral("Roofer's refund")))
                                .toInt();
             // A deposit that is not found gives an id of 0, and LoadItem is then not called.
             if (id <= 0 || !page->LoadItem(id))
                 fail(QStringLiteral("the contractor's refund %1 does not open in Deposits").arg(id));
             return true;
         }},
        {QStringLiteral("Print prints the deposit slip"),
         [mainWindow, viewerFolder] {
             auto* page = visible<CDepositDlg>("CDepositDlg", mainWindow);
             if (!page || !viewerFolder->isValid())
                 return true;
             useViewerWritingPdf(viewerFolder->path(), QStringLiteral("deposit_slip.pdf"));
             // The answer must be registered before the command, since the message comes up while
             // OnCommand runs. A message nobody announced would count as a failure.
             expectPrompt(QStringLiteral("You must first save this item before printing."), ht::IDYES);
             page->OnCommand(CAccountingParentDlg::kPrintItem);
             expectedPromptsCame(QStringLiteral("the deposit slip's print"));
             return true;
         }},
        {QStringLiteral("the deposit slip came out as a PDF holding the deposit"),
         [mainWindow, viewerFolder] {
             // The slip is polled for up to 60 seconds: until the text read from it holds "Deposit
             // total", the step returns false and is asked again.
             const QString text = ht::test::pdfText(viewerFolder->filePath(QStringLiteral("deposit_slip.pdf")));
             if (!text.contains(QLatin1String("Deposit total")))
                 return false;
             useProgramViewer();
             expectText(QStringLiteral("the deposit slip"), text.simplified(),
                        {QStringLiteral("Bank Deposit Slip"), QStringLiteral(": Roofer's refund"),
                         QStringLiteral("40.00")});
             // The deposit was saved before it printed: the page closes without asking to save it again
             // (any message shown fails the run).
             if (auto* page = visible<CDepositDlg>("CDepositDlg", mainWindow))
                 closeWindowOf(page);
             return true;
         },
         60},
    };
}

}  // namespace systest
