// The cheque that ships with the program, printed as Print Cheques prints
// it: its request through PrintReport, the layout named by the setting
// "cheque_style_name", the real XSL-FO processor, the PDF on the printer.
// The PDF holds each payee, date and amount in figures and in words with the
// stub's lines, and the office's cheque settings change what is printed.

#include "controls/documents/print_start.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_directory.h"
#include "modules/Onvarda/shipped_reports.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "platform/desktop_services.h"
#include "platform/file_chooser.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/recording_stand_in.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>
#include <map>

HT_MODULE_EXPORT void PrintReport(DBPERM* session, QWidget* parent, QString request);

namespace {

constexpr double kPointsPerCm = 72.0 / 2.54;

// The payments the cheques pay: a vendor's two invoices, and one payment for
// each amount whose words are checked.
const struct Payment {
    int id;
    const char* payee;
    const char* amount;
    const char* words;
} kPayments[] = {
    {7, "Harbour Plumbing", "1234.56", "One thousand two hundred thirty-four and 56/100"},
    {8, "Payee Small", "0.05", "Zero and 05/100"},
    {9, "Payee Twenty", "21.10", "Twenty-one and 10/100"},
    {10, "Payee Hundred", "100.00", "One hundred and 00/100"},
    {11, "Payee Fifteen", "115.00", "One hundred fifteen and 00/100"},
    {12, "Payee Thousands", "70013.99", "Seventy thousand thirteen and 99/100"},
    {13, "Payee Million", "1000000.00", "One million and 00/100"},
    {14, "Payee Largest", "99999999.99",
     "Ninety-nine million nine hundred ninety-nine thousand nine hundred ninety-nine and 99/100"},
};

// What a cheque's page shows of the settings.
struct Layout {
    int signatureLines = 0;
    bool aso = false;
    bool address = false;
    bool grayBox = false;
    double amountTopCm = 0;   // the amount's box, from the sheet's top
    double amountLeftCm = 0;  // and from its left
};

class ChequePrintTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        ReportsSessionTest::SetUp();
        ht::reports::setDocumentPrinter({});
        ASSERT_TRUE(pelmira);
        ASSERT_TRUE(folder.isValid());
        ht::DesktopServices::setHandler([this](ht::DesktopServices::Action, const QString& path) {
            shown << path;
            return true;
        });
        ht::PrintStart::setSetUp([this](QPrinter& printer, const ht::PrintJob&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
            ++printerRuns;
            return true;
        });

        for (const char* table : {"reports", "payments", "expenseentry", "invoices", "companies", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The cheque as the start-up puts it into a new database, from the program folder's reports; a new
        // database names it: the setting's own value, without a row of its own.
        const ht::onvarda::ShippedReportsOutcome loaded = ht::onvarda::loadShippedReports(session);
        ASSERT_TRUE(loaded.ok) << loaded.problems.join(u'\n').toStdString();
        ASSERT_EQ(value(ht::sql("SELECT IndividualRecord FROM reports WHERE Name = ?",
                                session.options.value(QStringLiteral("cheque_style_name")))),
                  "28");

        sql("INSERT INTO companies (ID, Name) VALUES (1, 'Maple Holdings')");
        // The accounts the cheques' lines name, in the chart every company shares.
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description, IsActive, CompanyID) VALUES (50, "
            "'1000', 'Bank', '', 1, 0), (60, '2000', 'Accounts Payable', '', 1, 0), (70, '4900', 'Discounts', '', "
            "1, 0), (80, '5200', 'Repairs', '', 1, 0), (81, '2300', 'HST Paid', '', 1, 0)");
        sql("INSERT INTO invoices (ID, VendorID, ItemNumber, `Date`, CompanyID, Name) VALUES "
            "(301, 9, 'V-100', '2024-03-01', 1, 'Harbour Plumbing'), (302, 9, 'V-101', '2024-03-04', 1, "
            "'Harbour Plumbing')");
        for (const Payment& p : kPayments) {
            sql(ht::sql("INSERT INTO payments (ID, Name, Address, Memo, ItemNumber, `Date`, ChartID, CompanyID) "
                        "VALUES (?, ?, ?, ?, ?, '2024-03-15', 50, 1)",
                        p.id, QString::fromLatin1(p.payee), QStringLiteral("12 Dock Road\r\nHalifax NS  B3H 1A1"),
                        QStringLiteral("March repairs"), QString::number(1000 + p.id)));
            // The bank's line, paid out, and but for payment 7 an expense.
            const double amount = QString::fromLatin1(p.amount).toDouble();
            sql(ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, "
                        "`date`) VALUES (1, ?, -1, 50, ?, '', '2024-03-15')",
                        p.id, ht::money(-amount)));
            if (p.id != 7)
                sql(ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, "
                            "Description, `date`) VALUES (1, ?, 0, 80, ?, 'Supplies', '2024-03-15')",
                            p.id, ht::money(amount)));
        }
        // What payment 7 pays: the parts of two invoices, one in two lines, and a discount taken.
        sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, `date`) VALUES "
            "(1, 7, 301, 60, 600.00, 'Leak repair', '2024-03-15'), (1, 7, 301, 60, 400.00, 'Leak repair', "
            "'2024-03-15'), (1, 7, 302, 60, 244.56, 'Boiler service', '2024-03-15'), (1, 7, -1, 70, -10.00, "
            "'Discount for V-101', '2024-03-15')");
    }

    void TearDown() override
    {
        ht::PrintStart::setSetUp({});
        ht::DesktopServices::setHandler({});
        ReportsSessionTest::TearDown();
    }

    // Prints the cheques of `ids` as Print Cheques asks for them; the PDF the
    // processor made for the printer.
    QString printCheques(const QString& ids)
    {
        for (const QString& old : QDir(GetTempDirectory()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            QFile::remove(GetTempDirectory() + old);
        printerRuns = 0;
        PrintReport(&session, nullptr,
                    QStringLiteral("Report Name=%1;Item ID=%2;Item Type=Payment;order=4")
                        .arg(session.options.value(QStringLiteral("cheque_style_name")), ids));
        EXPECT_EQ(prompts.texts(), QStringList());
        EXPECT_EQ(printerRuns, 1);
        EXPECT_TRUE(pelmira.calls().empty());
        EXPECT_TRUE(shown.isEmpty());
        const QStringList made = QDir(GetTempDirectory()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        EXPECT_EQ(made.size(), 1) << made.join(u' ').toStdString();
        return made.isEmpty() ? QString() : GetTempDirectory() + made.front();
    }

    const ht::test::RecordingStandIn pelmira{QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira")};
    QStringList shown;
    QTemporaryDir folder;
    int printerRuns = 0;
};

// What page `page` shows of the settings, read from its text and its
// picture; `figures` is the amount as the cheque writes it.
Layout layoutOf(QPdfDocument& paper, int page, const QString& figures)
{
    Layout seen;
    const QString text = paper.getAllText(page).text();
    seen.signatureLines = int(text.count(QLatin1String("PER")));
    seen.aso = text.contains(QLatin1String("PER A.S.O."));
    seen.address = text.contains(QLatin1String("12 Dock Road")) && text.contains(QLatin1String("Halifax NS"));
    const qsizetype at = text.indexOf(figures);
    if (at < 0)
        return seen;
    const QRectF amount = paper.getSelectionAtIndex(page, int(at), int(figures.size())).boundingRectangle();
    // The box is 1.5 by 0.3 inches, the amount at its right end, 0.08 inches in, and in its middle.
    const double boxLeft = amount.right() + 0.08 * 72 - 1.5 * 72;
    const double boxTop = amount.center().y() - 0.15 * 72;
    seen.amountLeftCm = boxLeft / kPointsPerCm;
    seen.amountTopCm = boxTop / kPointsPerCm;
    // The page as paper shows it: what is not drawn on is white.
    const QImage drawn = paper.render(page, paper.pagePointSize(page).toSize());
    QImage picture(drawn.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).drawImage(0, 0, drawn);
    seen.grayBox = qGray(picture.pixel(int(boxLeft + 0.1 * 72), int(amount.center().y()))) < 235;
    return seen;
}

void expectLayout(const Layout& seen, const Layout& expected)
{
    EXPECT_EQ(seen.signatureLines, expected.signatureLines);
    EXPECT_EQ(seen.aso, expected.aso);
    EXPECT_EQ(seen.address, expected.address);
    EXPECT_EQ(seen.grayBox, expected.grayBox);
    EXPECT_NEAR(seen.amountTopCm, expected.amountTopCm, 0.15);
    EXPECT_NEAR(seen.amountLeftCm, expected.amountLeftCm, 0.15);
}

// One sheet for each payment, in the order of their cheque numbers: the
// payee, the date, the amount in figures and in words, and on both stubs
// what the payment pays: each invoice once, with its number, date and the
// amount paid on it, and the discount taken. The office's settings as a new
// database has them: two signature lines, no address, the gray box, the
// amount 3.4 cm from the top and 16.9 cm from the left.
TEST_F(ChequePrintTest, ChequesShowPayeeDateAmountInWordsAndTheStubsLines)
{
    QStringList ids;
    for (const Payment& p : kPayments)
        ids << QString::number(p.id);
    const QString pdf = printCheques(ids.join(QStringLiteral(", ")));
    QPdfDocument paper;
    ASSERT_EQ(paper.load(pdf), QPdfDocument::Error::None);
    ASSERT_EQ(paper.pageCount(), int(std::size(kPayments)));
    EXPECT_NEAR(paper.pagePointSize(0).width(), 612, 1);
    EXPECT_NEAR(paper.pagePointSize(0).height(), 792, 1);

    for (int page = 0; page < paper.pageCount(); ++page) {
        const Payment& p = kPayments[page];
        SCOPED_TRACE(p.payee);
        const QString text = paper.getAllText(page).text();
        const QString figures = QLocale(QLocale::English).toString(QString::fromLatin1(p.amount).toDouble(), 'f', 2);
        for (const QString& expected :
             {QString::fromLatin1(p.payee), QStringLiteral("2024-03-15"), QString::fromLatin1(p.words),
              QStringLiteral("**") + figures, QStringLiteral("Cheque #%1").arg(1000 + p.id),
              QStringLiteral("Maple Holdings"), QStringLiteral("March repairs")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        // The payee's stub and the office's.
        EXPECT_EQ(text.count(QStringLiteral("$") + figures), 2) << text.toStdString();
    }

    const QString first = paper.getAllText(0).text();
    const QString lines = first.simplified();
    for (const char* expected : {"V-100 2024-03-01 Leak repair 1,000.00", "V-101 2024-03-04 Boiler service 244.56",
                                 "Discount for V-101 -10.00"})
        EXPECT_EQ(lines.count(QLatin1String(expected)), 2) << expected << "\n" << first.toStdString();
    EXPECT_FALSE(first.contains(QLatin1String("-1,234.56"))) << "the bank's own line is no stub line";
    expectLayout(layoutOf(paper, 0, QStringLiteral("**1,234.56")), {2, false, false, true, 3.4, 16.9});
}

// A stub names an invoice by the invoice's own text, not by the label of its
// tax line: the payment's lines for an invoice carry the texts of its parts
// (the tax part first, as the smaller one is paid first), the invoice's own
// tax or payables line may come before its first part, and under cash
// accounting the invoice's lines wait in extraexpenseentry.
// With no printer the cheques go into a PDF file the user chooses; each run
// of the day is offered a name of its own, its cheques' numbers.
TEST_F(ChequePrintTest, WithNoPrinterEachRunIsOfferedAFileNamedByItsCheques)
{
    ht::PrintStart::setSetUp({});
    QStringList offered;
    ht::FileChooser::setHandler([&](const ht::FileChooserRequest& request) {
        offered << QFileInfo(request.directory).fileName();
        return folder.filePath(offered.back());
    });
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const char* ids : {"8,7", "9", "10,12,11"})
        PrintReport(&session, nullptr,
                    QStringLiteral("Report Name=%1;Item ID=%2;Item Type=Payment;order=4")
                        .arg(session.options.value(QStringLiteral("cheque_style_name")), QLatin1String(ids)));
    ht::FileChooser::setHandler({});
    EXPECT_EQ(prompts.texts(), QStringList());
    const QStringList expected{"Cheques 1007-1008 " + today + ".pdf", "Cheque 1009 " + today + ".pdf",
                               "Cheques 1010-1012 " + today + ".pdf"};
    EXPECT_EQ(offered, expected);
    for (const QString& name : expected)
        EXPECT_TRUE(QFileInfo(folder.filePath(name)).size() > 0) << name.toStdString();
}

TEST_F(ChequePrintTest, TheStubNamesAnInvoiceByItsOwnTextNotItsTaxLabel)
{
    const struct {
        const char* what;
        int payment;
        int invoice;
        const char* number;
        ht::SqlFragment lines;  // the table the invoice's lines are kept in
        int lineType;
        bool payablesFirst;  // else the tax line comes first
    } cases[] = {
        {"accrual: the lines in the ledger", 15, 303, "AP-1001", ht::trustedSql("expenseentry"), 3, false},
        {"cash accounting: the lines waiting", 16, 304, "AP-1002", ht::trustedSql("extraexpenseentry"), 11, false},
        {"accrual, the payables line first", 17, 305, "AP-1003", ht::trustedSql("expenseentry"), 3, true},
        {"cash accounting, the payables line first", 18, 306, "AP-1004", ht::trustedSql("extraexpenseentry"), 11,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(ht::sql("INSERT INTO invoices (ID, VendorID, ItemNumber, `Date`, CompanyID, Name) VALUES (?, 9, ?, "
                    "'2024-03-05', 1, 'Harbour Plumbing')",
                    c.invoice, QString::fromLatin1(c.number)));
        // The invoice: its HST (a tax line) and the payables line, one of them first, then the plumbing.
        const ht::SqlFragment tax =
            ht::sql("(?, ?, -2, 81, 52.00, 'HST:', '2024-03-05')", c.lineType, c.invoice);
        const ht::SqlFragment payables = ht::sql("(?, ?, -1, 60, -452.00, '', '2024-03-05')", c.lineType, c.invoice);
        sql(ht::sql("INSERT INTO ? (RecordType, RecordID, RecordID2, ChartID, Amount, Description, `date`) VALUES ?, "
                    "?, (?, ?, 0, 80, 400.00, 'Plumbing repair', '2024-03-05')",
                    c.lines, c.payablesFirst ? payables : tax, c.payablesFirst ? tax : payables, c.lineType,
                    c.invoice));
        sql(ht::sql("INSERT INTO payments (ID, Name, Address, Memo, ItemNumber, `Date`, ChartID, CompanyID) VALUES "
                    "(?, 'Harbour Plumbing', '', '', ?, '2024-03-15', 50, 1)",
                    c.payment, QString::number(1000 + c.payment)));
        sql(ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, `date`) "
                    "VALUES (1, ?, -1, 50, -452.00, '', '2024-03-15'), (1, ?, ?, 60, 52.00, 'HST:', '2024-03-15'), "
                    "(1, ?, ?, 60, 400.00, 'Plumbing repair', '2024-03-15')",
                    c.payment, c.payment, c.invoice, c.payment, c.invoice));

        QPdfDocument paper;
        ASSERT_EQ(paper.load(printCheques(QString::number(c.payment))), QPdfDocument::Error::None);
        ASSERT_EQ(paper.pageCount(), 1);
        const QString text = paper.getAllText(0).text();
        const QString line = QStringLiteral("%1 2024-03-05 Plumbing repair 452.00").arg(QLatin1String(c.number));
        EXPECT_EQ(text.simplified().count(line), 2) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("HST:"))) << text.toStdString();
    }
}

// The cheque settings of the accounting settings change what is printed;
// settings that are no numbers or would put the amount off the cheque keep it on.
TEST_F(ChequePrintTest, TheChequeSettingsChangeWhatIsPrinted)
{
    const struct {
        const char* what;
        std::map<QString, QString> settings;
        Layout expected;
    } cases[] = {
        {"one line with A.S.O., the address, no gray box, the amount moved",
         {{"cheque_signature", "1"},
          {"aso_on_cheque", "1"},
          {"cheque_address", "1"},
          {"cheque_gray_box", "1"},
          {"cheque_amount_top", "4.2"},
          {"cheque_amount_left", "12.5"}},
         {1, true, true, false, 4.2, 12.5}},
        {"no signature line, any number not 0 a switch, an amount kept on the cheque",
         {{"cheque_signature", "0"},
          {"aso_on_cheque", "1"},
          {"cheque_address", "2"},
          {"cheque_gray_box", "0"},
          {"cheque_amount_top", "top"},
          {"cheque_amount_left", "40"}},
         {0, false, true, true, 3.4, 17.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, value] : c.settings)
            session.options[name] = value;
        QPdfDocument paper;
        ASSERT_EQ(paper.load(printCheques(QStringLiteral("7"))), QPdfDocument::Error::None);
        ASSERT_EQ(paper.pageCount(), 1);
        expectLayout(layoutOf(paper, 0, QStringLiteral("**1,234.56")), c.expected);
        EXPECT_TRUE(paper.getAllText(0).text().contains(QLatin1String(kPayments[0].words)));
    }
}

}  // namespace
