#include "tests/system/cheque_receipt_pdf_steps.h"

#include "controls/documents/pdf_print.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/temp_directory.h"
#include "modules/Reports/tests/cheque_layout_fixture.h"
#include "modules/accounting/payables/print_cheques_dlg.h"
#include "tests/support/pdf/pdf_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QPushButton>

#include <memory>

namespace systest {

namespace {

int g_printed = 0;

QString printedFolder() { return GetTempDirectory() + QStringLiteral("printed/"); }

// The PDF files the program made for the printer whose names start with `prefix`.
QStringList madeFiles(const QString& prefix)
{
    QStringList files;
    for (const QString& name :
         QDir(GetTempDirectory()).entryList({prefix + QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files << GetTempDirectory() + name;
    return files;
}

void expectText(const QString& what, const QString& text, const QStringList& parts)
{
    for (const QString& part : parts)
        if (!text.contains(part))
            fail(QStringLiteral("%1 lacks \"%2\": %3").arg(what, part, text.left(600)));
}

}  // namespace

std::vector<Step> printToPdfSteps(QWidget*)
{
    return {
        {QStringLiteral("prints go to PDF files, the machine having no printer"),
         [] {
             QDir().mkpath(printedFolder());
             ht::PdfPrint::setHooks({[](QPrinter& printer) {
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(printedFolder() + QStringLiteral("printed_%1.pdf").arg(++g_printed));
                 return true;
             }});
             return true;
         }},
    };
}

std::vector<Step> chequeReceiptPdfSteps(QWidget* mainWindow)
{
    auto before = std::make_shared<QStringList>();
    auto printedBefore = std::make_shared<int>(0);
    return {
        {QStringLiteral("the receipt of the tenant's cheque was printed from a PDF holding its figures"),
         [] {
             const QStringList receipts = madeFiles(QStringLiteral("receipt"));
             if (receipts.size() != 1) {
                 fail(QStringLiteral("%1 receipts were made for the tenant's one cheque").arg(receipts.size()));
                 return true;
             }
             if (g_printed < 1 || !QFile::exists(printedFolder() + QStringLiteral("printed_1.pdf")))
                 fail(QStringLiteral("the receipt did not reach the printer"));
             const QString text = ht::test::pdfText(receipts.front()).simplified();
             const QString number = text.section(QStringLiteral("Receipt no. "), 1).section(u' ', 0, 0);
             // The balance the cheque left: the tenant's ledger up to it.
             const QString left = value(ht::sql(
                 "SELECT SUM(t.Amount) FROM tenanthistory t JOIN codes c ON c.ID = t.Code JOIN tenanthistory p ON "
                 "p.TenantID = t.TenantID WHERE p.ID = ? AND c.PlusMinus <> 0 AND t.ID <= p.ID",
                 number.toInt()));
             if (value(ht::sql("SELECT Amount FROM tenanthistory WHERE ID = ?", number.toInt()))
                 != QLatin1String("-600.00"))
                 fail(QStringLiteral("the receipt names the ledger row \"%1\", not the cheque's").arg(number));
             expectText(QStringLiteral("the receipt"), text,
                        {QStringLiteral("Property: Maple Court"), QStringLiteral("Unit: 101"), QStringLiteral("Lee"),
                         QStringLiteral("Amount received: $600.00"), QStringLiteral("Paid by: Cheque #311"),
                         QStringLiteral("Rent: $600.00"),
                         QStringLiteral("Balance after this payment: $") + ht::moneyText(left.toDouble())});
             return true;
         }},
        {QStringLiteral("the cheque layout that ships is in the database"),
         [] {
             DBPERM* db = session();
             if (!db)
                 return false;
             const QString style = db->options.value(QStringLiteral("cheque_style_name"));
             if (value(ht::sql("SELECT COUNT(*) FROM reports WHERE Name = ?", style)) == QLatin1String("1"))
                 return true;
             // Put there as a new installation loads the program's reports.
             const reports::test::ShippedLayout layout =
                 reports::test::readShippedLayout(reports::test::shippedChequeFolder());
             if (!layout.ok() || layout.name != style) {
                 fail(QStringLiteral("the shipped cheque \"%1\" is not the style \"%2\": %3")
                          .arg(layout.name, style, layout.problem));
                 return true;
             }
             for (const QString& statement : reports::test::installStatements(layout))
                 db->PerformQuickQuery(statement);
             return true;
         }},
        viewOpens(mainWindow, QStringLiteral("Print Cheques"), "CPrintChequeDlg"),
        {QStringLiteral("Print Selected prints the vendor's cheque"),
         [mainWindow, before, printedBefore] {
             auto* view = visible<CPrintChequeDlg>("CPrintChequeDlg", mainWindow);
             if (!view)
                 return false;
             // The vendor's cheque, alone, in its company's list.
             if (!pick(view->companyBox,
                       value(QStringLiteral("SELECT c.Name FROM companies c JOIN payments p ON p.CompanyID = c.ID "
                                            "WHERE p.ItemNumber = '1001'"))))
                 return true;
             int row = -1;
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
             *before = madeFiles(QStringLiteral("report"));
             *printedBefore = g_printed;
             // The processor's run is waited for behind a progress dialog.
             expectDialog("QProgressDialog");
             QMetaObject::invokeMethod(static_cast<QAbstractButton*>(view->printButton), &QAbstractButton::click,
                                       Qt::QueuedConnection);
             return true;
         }},
        {QStringLiteral("the vendor's cheque was printed from a PDF holding its payee, date, amount and stub"),
         [mainWindow, before, printedBefore, waited = std::make_shared<QElapsedTimer>()] {
             QStringList made = madeFiles(QStringLiteral("report"));
             for (const QString& old : *before)
                 made.removeAll(old);
             const bool open = visibleWidget("CPrintChequeDlg", mainWindow) != nullptr;
             if (open || made.isEmpty() || g_printed == *printedBefore) {
                 if (!waited->isValid())
                     waited->start();
                 if (waited->elapsed() < 150000)
                     return false;
                 fail(QStringLiteral("the cheque's print did not end: Print Cheques %1, %2 new PDF files, %3 prints")
                          .arg(open ? QStringLiteral("open") : QStringLiteral("closed"))
                          .arg(made.size())
                          .arg(g_printed - *printedBefore));
                 return true;
             }
             const QString text = ht::test::pdfText(made.front()).simplified();
             const QString date = value(QStringLiteral("SELECT `Date` FROM payments WHERE ItemNumber = '1001'"));
             expectText(QStringLiteral("the cheque"), text,
                        {QStringLiteral("Acme Roofing"), date, QStringLiteral("One hundred twenty and 00/100"),
                         QStringLiteral("**120.00"), QStringLiteral("Cheque #1001"), QStringLiteral("V-100")});
             if (value(QStringLiteral("SELECT printed FROM payments WHERE ItemNumber = '1001'")) != QLatin1String("1"))
                 fail(QStringLiteral("the printed cheque is not marked printed"));
             return true;
         },
         180},
    };
}

}  // namespace systest
