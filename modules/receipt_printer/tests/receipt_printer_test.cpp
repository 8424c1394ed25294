// Receipts of tenants' payments: what the ledger says a payment settled and
// left, the receipt printed through the office's print road (into the PDF
// file chosen when no printer is installed) with its figures, a print that
// does not start told, and the logo receipts carry.

#include "controls/documents/print_start.h"
#include "modules/receipt_printer/receipt.h"
#include "modules/receipt_printer/receipt_logo.h"
#include "shell/outside_exports.h"
#include "tests/support/loaded_module.h"
#include "tests/support/pdf/lasting_pdf.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/scripted_files.h"
#include "tests/support/sql_session_test.h"

#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ht::test::pdfText;

constexpr int kTenant = 5;

class ReceiptPrinterTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        sql("DELETE FROM tenanthistory");
        sql(QStringLiteral("DELETE FROM tenantinfo WHERE ID = %1").arg(kTenant));
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, Balance) VALUES (%1, -225)").arg(kTenant));
        sql("INSERT IGNORE INTO codes (ID, Name, PlusMinus, include_late) VALUES (40, 'Key Deposit Note', 0, 0)");
        // The unit's property belongs to the company that received the payment.
        sql("REPLACE INTO companies (ID, Name, Address, City, province, postal) VALUES (7, 'Maple Holdings', "
            "'1 Queen St', 'Ottawa', 1, 'K1A 0A1')");
        sql("REPLACE INTO buildings (ID, Name, CompanyID) VALUES (70, 'Birch Hall', 7)");
        sql("REPLACE INTO apts (ID, Name, BuildingID) VALUES (701, '101', 70)");
        // Rent owed for February and March with a fee; 500 paid in February,
        // then 1700 in March, which settles the rest and leaves 125 on account,
        // and 100 more the same day.
        sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount) VALUES "
                           "(101, %1, '2024-02-01', 4, 1000), (102, %1, '2024-02-05', 1, -500), "
                           "(103, %1, '2024-03-01', 4, 1000), (104, %1, '2024-03-01', 2, 75), "
                           "(105, %1, '2024-03-10', 1, -1700), (106, %1, '2024-03-10', 1, -100), "
                           "(107, %1, '2024-03-15', 40, -30)")
                .arg(kTenant));
        // The printer writes what it is given into a file.
        ht::PrintStart::setSetUp([this](QPrinter& printer, const ht::PrintJob& job) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printerFile);
            ++printerRuns;
            // A copy of its own: a literal's text stays in the module, which is unloaded after the print.
            titles << QString::fromUtf8(job.title.toUtf8());
            return true;
        });
    }

    void TearDown() override
    {
        ht::PrintStart::setSetUp({});
        SqlSessionTest::TearDown();
    }

    // The March payment as the transaction editor hands it over.
    ht::shell::ReceiptInfo marchPayment()
    {
        ht::shell::ReceiptInfo info;
        info.balance = 1575.0;
        info.paid = 1700.0;
        info.transactionId = 105;
        info.property = QStringLiteral("Birch Hall");
        info.unit = QStringLiteral("101");
        info.occupant = QStringLiteral("Park, Ann");
        info.payment = QStringLiteral("Cheque #311");
        info.unitId = 701;
        info.session = &session;
        return info;
    }

    void printReceipt(const ht::shell::ReceiptInfo& info)
    {
        const ht::test::LoadedModule printer(QStringLiteral("receipt_printer"));
        ASSERT_TRUE(printer);
        const auto print = printer.get(ht::shell::kPrintReceipt);
        ASSERT_TRUE(print);
        print(info);
    }

    QTemporaryDir folder;
    QString printerFile = folder.filePath(QStringLiteral("printed.pdf"));
    int printerRuns = 0;
    QStringList titles;
};

// The figures a receipt of the March payment shows.
const char* const kMarchReceipt[] = {
    "Maple Holdings", "1 Queen St", "Ottawa ON K1A 0A1", "Receipt no. 105", "Date: 2024-03-10", "Received from: Park, Ann", "Property: Birch Hall", "Unit: 101",
    "Amount received: $1700.00", "Paid by: Cheque #311", "2024-02-01 Rent: $500.00", "2024-03-01 Rent: $1000.00",
    "2024-03-01 Miscellaneous Charge: $75.00", "On account: $125.00", "Balance after this payment: -$125.00"};

void expectMarchReceipt(const QString& pdf)
{
    QPdfDocument paper;
    ASSERT_EQ(paper.load(pdf), QPdfDocument::Error::None);
    EXPECT_EQ(paper.pageCount(), 1);
    EXPECT_NEAR(paper.pagePointSize(0).width(), 612, 1);
    EXPECT_NEAR(paper.pagePointSize(0).height(), 792, 1);
    const QString text = pdfText(pdf).simplified();
    for (const char* expected : kMarchReceipt)
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

QString chargesText(const receipt::Receipt& r)
{
    QStringList texts;
    for (const receipt::PaidCharge& charge : r.paid)
        texts << QStringLiteral("%1 %2 %3").arg(charge.date, charge.name, QString::number(charge.amount, 'f', 2));
    return texts.join(QStringLiteral("; "));
}

// What a payment settled comes from the ledger: credits settle the oldest
// charges first, each credit in its turn; a code that moves no money and a
// payment not in the ledger yet settle nothing.
TEST_F(ReceiptPrinterTest, AReceiptTakesWhatThePaymentSettledAndLeftFromTheLedger)
{
    const QDate today(2024, 4, 2);
    const struct {
        const char* what;
        int id;
        double balance;
        double paid;
        const char* date;
        const char* charges;
        double onAccount;
        double balanceAfter;
    } cases[] = {
        {"the March payment settles what February's left and March, the rest on account", 105, 1575, 1700, "2024-03-10",
         "2024-02-01 Rent 500.00; 2024-03-01 Rent 1000.00; 2024-03-01 Miscellaneous Charge 75.00", 125, -125},
        {"February's payment settles half of February's rent", 102, 2075, 500, "2024-02-05", "2024-02-01 Rent 500.00",
         0, 1575},
        {"a payment after another of the same day finds everything settled", 106, -125, 100, "2024-03-10", "", 100,
         -225},
        {"a code that moves no money leaves the balance", 107, -125, 30, "2024-03-15", "", 0, -125},
        {"a scheduled payment is not in the ledger yet", 0, -125, 200, "2024-04-02", "", 0, -325},
        {"a row that is gone", 999, -125, 200, "2024-04-02", "", 0, -325},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ht::shell::ReceiptInfo info = marchPayment();
        info.transactionId = c.id;
        info.balance = c.balance;
        info.paid = c.paid;
        const receipt::Receipt r = receipt::readReceipt(info, today);
        EXPECT_EQ(r.date, QString::fromLatin1(c.date));
        EXPECT_EQ(chargesText(r), QString::fromLatin1(c.charges));
        EXPECT_NEAR(r.onAccount, c.onAccount, 0.001);
        EXPECT_NEAR(r.balanceAfter, c.balanceAfter, 0.001);
        EXPECT_EQ(r.receivedFrom, "Park, Ann");
        EXPECT_EQ(r.amount, c.paid);
        // What a tenant keeps names who received the payment, where.
        EXPECT_EQ(r.companyName, "Maple Holdings");
        EXPECT_EQ(r.companyAddress, (QStringList{"1 Queen St", "Ottawa ON  K1A 0A1"}));
    }
    EXPECT_EQ(prompts.texts(), QStringList());
}

// PrintReceipt prints the receipt, its figures as text, on the office's
// printer; with no printer installed the user is offered a PDF file in its
// place, which then holds the receipt.
TEST_F(ReceiptPrinterTest, PrintReceiptPrintsTheReceiptsFigures)
{
    printReceipt(marchPayment());
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(printerRuns, 1);
    EXPECT_EQ(titles, QStringList{"Receipt"});
    expectMarchReceipt(printerFile);

    ht::PrintStart::setSetUp({});
    ht::test::ScriptedFiles files;
    const QString chosen = folder.filePath(QStringLiteral("chosen receipt.pdf"));
    files.chooseNext(chosen);
    printReceipt(marchPayment());
    EXPECT_EQ(prompts.texts(), QStringList());
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_TRUE(files.asked()[0].filter.contains(QLatin1String("*.pdf")));
    EXPECT_EQ(QString(), ht::test::lastingPdfProblem(files.asked()[0].directory, QStringLiteral("Receipt")));
    expectMarchReceipt(chosen);
}

// A print that does not start is told once, by the print road, and prints
// nothing; the payment stays posted.
TEST_F(ReceiptPrinterTest, APrintThatDoesNotStartIsTold)
{
    const QString unwritable = folder.filePath(QStringLiteral("no-such-folder/printed.pdf"));
    const struct {
        const char* what;
        bool printerInstalled;  // else none: the user is offered a PDF file
        QString file;           // where the printer writes, or the file the user chooses
        QString told;
    } cases[] = {
        {"a printer that cannot be used", true, unwritable,
         QStringLiteral("The PDF file %1 could not be written: \"Receipt\" was not printed.").arg(unwritable)},
        {"no printer and no file chosen", false, QString(),
         QStringLiteral("No printer is installed and no PDF file was chosen: \"Receipt\" was not printed.")},
        {"no printer and a file that cannot be written", false, unwritable,
         QStringLiteral("The PDF file %1 could not be written: \"Receipt\" was not printed.").arg(unwritable)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        ht::test::ScriptedFiles files;
        if (c.printerInstalled)
            ht::PrintStart::setSetUp([&](QPrinter& printer, const ht::PrintJob&) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(c.file);
                return true;
            });
        else {
            ht::PrintStart::setSetUp({});
            files.chooseNext(c.file);
        }
        printReceipt(marchPayment());
        EXPECT_EQ(prompts.texts(), QStringList{c.told});
        EXPECT_EQ(files.asked().size(), c.printerInstalled ? 0u : 1u);
        EXPECT_FALSE(QFile::exists(unwritable));
        EXPECT_EQ(value("SELECT Amount FROM tenanthistory WHERE ID = 105"), "-1700.00");
    }
}

// "Receipt Logo" hands NVDefine a bitmap: a readable one becomes the logo,
// black and white and no wider than a receipt; anything else is told and the
// logo before stays. Receipts then carry it above their text.
TEST_F(ReceiptPrinterTest, NVDefineKeepsABitmapAsTheLogoReceiptsCarry)
{
    const ht::test::LoadedModule printer(QStringLiteral("receipt_printer"));
    ASSERT_TRUE(printer);
    const auto define = printer.get(ht::shell::kNVDefine);
    ASSERT_TRUE(define);

    QImage wide(800, 200, QImage::Format_RGB32);
    wide.fill(Qt::white);
    for (int y = 20; y < 180; ++y)
        for (int x = 20; x < 780; ++x)
            wide.setPixel(x, y, qRgb(30, 30, 30));
    const QString bitmap = folder.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(wide.save(bitmap, "BMP"));
    const QString notBitmap = folder.filePath(QStringLiteral("picture.bmp"));
    ASSERT_TRUE(wide.save(notBitmap, "PNG"));
    const QString large = folder.filePath(QStringLiteral("large.bmp"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(int(receipt::kLargestLogoBytes) + 1, 'B'));
    }

    const struct {
        QString path;
        int result;
        const char* told;
    } cases[] = {
        {bitmap, 1, "Receipt logo successfully set."},
        {notBitmap, 0, "is not a bitmap that can be read."},
        {large, 0, "is larger than the 1 MB a receipt logo may have."},
        {folder.filePath(QStringLiteral("missing.bmp")), 0, "cannot be found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompts.clear();
        EXPECT_EQ(define(c.path), c.result);
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts().front().endsWith(QLatin1String(c.told))) << prompts.texts().front().toStdString();
        // The first logo stays whatever came after it.
        const QImage logo = receipt::storedLogo();
        ASSERT_FALSE(logo.isNull());
        EXPECT_EQ(logo.width(), receipt::kWidestLogo);
        EXPECT_EQ(logo.format(), QImage::Format_Mono);
    }

    // The logo stands above the receipt's text: its first line comes lower than without it.
    const auto firstLineTop = [&] {
        QPdfDocument paper;
        double top = -1.0;
        if (paper.load(printerFile) == QPdfDocument::Error::None) {
            const QString text = paper.getAllText(0).text();
            const int at = int(text.indexOf(QLatin1String("Receipt no.")));
            if (at >= 0)
                top = paper.getSelectionAtIndex(0, at, 11).boundingRectangle().top();
        }
        paper.close();
        QFile::remove(printerFile);
        return top;
    };
    prompts.clear();
    printReceipt(marchPayment());
    const double withLogo = firstLineTop();
    ASSERT_TRUE(QFile::remove(receipt::logoPath()));
    printReceipt(marchPayment());
    const double withoutLogo = firstLineTop();
    EXPECT_EQ(prompts.texts(), QStringList());
    ASSERT_GT(withoutLogo, 0);
    EXPECT_GT(withLogo, withoutLogo + 30) << withLogo << " " << withoutLogo;
}

}  // namespace
