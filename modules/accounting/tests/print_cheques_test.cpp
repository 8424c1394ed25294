// The Print Cheques view on the test server, as a user works it: the list of
// a company's unprinted cheques, numbering from each bank account's counter
// (a used number passed over, a typed start, an account without a counter,
// an EFT payment, a number kept), "[All Companies]" over two accounts, the
// reports module missing (numbered, not marked), a statement failing inside
// the run, two clients printing at once, the export and its ribbon entry.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/payables/print_cheques_dlg.h"
#include "modules/accounting/payables/print_cheques_run.h"
#include "modules/accounting/tests/accounting_screen_test.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/books_check.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/stand_in_prints.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

extern "C" void PrintChequeDlg(DBPERM* session, QWidget* parent, int first, int second);

namespace {

constexpr char kPrintOtherClientDatabase[] = "HT_TEST_PRINT_CHEQUES_OTHER_CLIENT_DATABASE";
constexpr int kNorth = 3;
constexpr int kSouth = 4;
constexpr int kNorthBank = 102;
constexpr int kNorthSavings = 104;
constexpr int kSouthBank = 202;

class PrintChequesTest : public accounting::test::AccountingScreenTest {
protected:
    void SetUp() override
    {
        AccountingScreenTest::SetUp();
        session.options[QStringLiteral("AccountingCompany")] = QString::number(kNorth);
        session.options[QStringLiteral("cheque_style_name")] = QStringLiteral("Voucher");
        emptyTables({"companies", "chartofaccounts", "payments", "expenseentry", "bank_information", "batches", "apts"});
        sql("INSERT INTO companies (ID, Name, BankID, bank_ap) VALUES (3, 'North Books', 102, 102), (4, 'South Books', "
            "202, 202)");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES (102, "
            "'1000', 'Bank', 3, 1, 3), (103, '2000', 'Payables', 1, 1, 3), (104, '1010', 'Savings', 3, 1, 3), (202, "
            "'1000', 'South Bank', 3, 1, 4), (203, '2000', 'South Payables', 1, 1, 4)");
        sql("INSERT INTO bank_information (account_id, companyid, person_type, current_cheque) VALUES (102, 3, 0, "
            "100), (202, 4, 0, 500)");
    }

    // A balanced payment from `account`, as the payment page leaves it: a cheque still to be numbered has no
    // number (NULL), an EFT payment's number is "EFT" and not unique.
    void addPayment(int id, const QString& name, const QString& number, int account, int company, bool eft = false,
                    int printed = 0)
    {
        sql(QStringLiteral("INSERT INTO payments (ID, Name, ItemNumber, `Date`, period, ChartID, CompanyID, Memo, "
                           "Address, printed, unique_cheque) VALUES (%1, '%2', %3, '2014-03-%4', '2014-03-01', %5, "
                           "%6, '', '', %7, %8)")
                .arg(QString::number(id), name, number.isEmpty() ? QStringLiteral("NULL") : "'" + number + "'", QString::number(id + 10), QString::number(account),
                     QString::number(company), QString::number(printed),
                     eft ? QStringLiteral("NULL") : QStringLiteral("1")));
        const int payables = company == kNorth ? 103 : 203;
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, "
                           "CompanyID) VALUES (1, %1, -1, %2, -%3, '2014-03-05', %4), (1, %1, 0, %5, %3, "
                           "'2014-03-05', %4)")
                .arg(id)
                .arg(account)
                .arg(id * 10)
                .arg(company)
                .arg(payables));
    }

    // The view as the frame opens it for `company`.
    std::unique_ptr<CPrintChequeDlg> open(int company = kNorth)
    {
        auto view = std::make_unique<CPrintChequeDlg>();
        EXPORTMENU entry;
        entry.parent_icon_id = company;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->resize(760, 520);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        QApplication::processEvents();
        return view;
    }

    static QStringList listed(CPrintChequeDlg& view)
    {
        QStringList shown;
        for (int row = 1; row < view.grid->GetRowCount(); ++row)
            shown << view.grid->GetItemText(row, CPrintChequeDlg::PayeeColumn) + QLatin1Char(':')
                    + view.grid->GetItemText(row, CPrintChequeDlg::NumberColumn);
        return shown;
    }

    static void untick(CPrintChequeDlg& view, const QString& payee)
    {
        for (int row = 1; row < view.grid->GetRowCount(); ++row)
            if (view.grid->GetItemText(row, CPrintChequeDlg::PayeeColumn) == payee)
                view.grid->SetCheck(row, CPrintChequeDlg::NumberColumn, false);
    }

    // "id:number:printed" of every payment.
    QString payments()
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', IFNULL(ItemNumber, ''), ':', printed) ORDER BY ID "
                                    "SEPARATOR ' ') FROM payments"));
    }
    // "company/account=next" of every counter.
    QString counters()
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(companyid, '/', account_id, '=', current_cheque) "
                                    "ORDER BY companyid, account_id SEPARATOR ' ') FROM bank_information"));
    }
    // The filed payments of cheque runs, and in how many batches.
    QString filed()
    {
        return value(QStringLiteral("SELECT CONCAT(IFNULL(GROUP_CONCAT(recordid ORDER BY recordid), ''), ' in ', "
                                    "COUNT(DISTINCT batch_id)) FROM batches WHERE recordtype = 2"));
    }
    QString stored() { return payments() + QLatin1Char('|') + counters() + QLatin1Char('|') + filed(); }

    void expectBooksAgree() { EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db())); }
};

// The cases of one company's run, each on the fixture's two accounts.
TEST_F(PrintChequesTest, ARunNumbersMarksFilesAndRequestsTheTickedCheques)
{
    const struct {
        const char* name;
        std::function<void()> data;
        std::function<void(CPrintChequeDlg&)> user;
        const char* payments;
        const char* counters;
        const char* filed;
        const char* request;  // the items of the cheque request; none when null
        QStringList told;
    } cases[] = {
        {"a used number is passed over",
         [this] {
             addPayment(11, "Acme", "100", kNorthBank, kNorth, false, 1);
             addPayment(12, "Bolt", "", kNorthBank, kNorth);
             addPayment(13, "Cove", "", kNorthBank, kNorth);
         },
         [](CPrintChequeDlg&) {}, "11:100:1 12:101:1 13:102:1", "3/102=103 4/202=500", "12,13 in 1", "12, 13",
         QStringList{"Cheque #100 cannot be assigned. Trying again with #101"}},
        {"a number already given is kept",
         [this] {
             addPayment(11, "Acme", "77", kNorthBank, kNorth);
             addPayment(12, "Bolt", "", kNorthBank, kNorth);
         },
         [](CPrintChequeDlg&) {}, "11:77:1 12:100:1", "3/102=101 4/202=500", "11,12 in 1", "11, 12", {}},
        {"a typed start number",
         [this] {
             addPayment(11, "Acme", "", kNorthBank, kNorth);
             addPayment(12, "Bolt", "", kNorthBank, kNorth);
         },
         [](CPrintChequeDlg& view) {
             view.overrideCheck->click();
             view.startEdit->setText(QStringLiteral("300"));
         },
         "11:300:1 12:301:1", "3/102=302 4/202=500", "11,12 in 1", "11, 12", {}},
        {"an account without a counter starts at 1 and gets one",
         [this] { addPayment(11, "Acme", "", kNorthSavings, kNorth); },
         [](CPrintChequeDlg& view) {
             emit view.accountBox->activated(view.accountBox->SetCurSelData(kNorthSavings, 0));
             view.LoadPayments();
         },
         "11:1:1", "3/102=100 3/104=2 4/202=500", "11 in 1", "11", {}},
        {"an EFT payment shown and ticked",
         [this] { addPayment(11, "Acme", "EFT", kNorthBank, kNorth, true); },
         [](CPrintChequeDlg& view) {
             view.eftCheck->click();
             view.LoadPayments();
         },
         "11:100:1", "3/102=101 4/202=500", "11 in 1", "11", {"Are you sure you would like to show all EFT "
                                                               "payments on this screen? If you do not select a "
                                                               "date range or input search text, there may be a lot "
                                                               "of results!"}},
        {"nothing ticked",
         [this] { addPayment(11, "Acme", "", kNorthBank, kNorth); },
         [](CPrintChequeDlg& view) { view.selectNoneLink->click(); }, "11::0", "3/102=100 4/202=500", " in 0",
         nullptr, {}},
        {"an unticked cheque stays",
         [this] {
             addPayment(11, "Acme", "", kNorthBank, kNorth);
             addPayment(12, "Bolt", "", kNorthBank, kNorth);
         },
         [](CPrintChequeDlg& view) { untick(view, QStringLiteral("Acme")); }, "11::0 12:100:1", "3/102=101 4/202=500",
         "12 in 1", "12", {}},
    };
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emptyTables({"payments", "expenseentry", "batches"});
        sql("DELETE FROM bank_information WHERE account_id = 104");
        sql("UPDATE bank_information SET current_cheque = IF(account_id = 102, 100, 500)");
        c.data();
        auto view = open();
        prompts.clear();
        prompts.answerNext(ht::IDYES);
        c.user(*view);
        reports.calls().clear();
        view->printButton->click();
        QApplication::processEvents();
        EXPECT_EQ(QString::fromLatin1(c.payments), payments());
        EXPECT_EQ(QString::fromLatin1(c.counters), counters());
        EXPECT_EQ(QString::fromLatin1(c.filed), filed());
        EXPECT_EQ(c.request ? 1u : 0u, reports.calls().size());
        if (c.request && reports.calls().size() == 1) {
            EXPECT_EQ(QStringLiteral("PrintReport"), reports.calls()[0].function);
            EXPECT_EQ(&session, reports.calls()[0].session);
            EXPECT_EQ(QStringList{QStringLiteral("Report Name=Voucher;Item ID=") + QString::fromLatin1(c.request)
                                  + QStringLiteral(";Item Type=Payment;order=4")},
                      reports.calls()[0].texts);
        }
        EXPECT_EQ(c.told, prompts.texts());
        EXPECT_FALSE(view->isVisible());
        expectBooksAgree();
    }
}

// The list: the company's unprinted cheques, numbered ones first in number
// order, then by date; the start number is the chosen account's counter.
TEST_F(PrintChequesTest, TheListShowsTheCompanysUnprintedCheques)
{
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    addPayment(12, "Bolt", "90", kNorthBank, kNorth);
    addPayment(13, "Cove", "80", kNorthBank, kNorth);
    addPayment(14, "Done", "70", kNorthBank, kNorth, false, 1);
    addPayment(15, "Wire", "EFT", kNorthBank, kNorth, true);
    addPayment(16, "South", "", kSouthBank, kSouth);
    ht::test::RecordingHostFrame frame;
    auto view = open();
    EXPECT_EQ((QStringList{"Cove:80", "Bolt:90", "Acme:"}), listed(*view));
    // The view keeps the frame's list pane empty: as it opens, and when the company changes while it is active.
    EXPECT_EQ(QStringList{"fillListPane 0"}, frame.calls);
    EXPORTMENU entry;
    entry.parent_icon_id = kSouth;
    view->OnUpdate(ht::ViewInterface::CompanyHint, nullptr, &entry);
    entry.parent_icon_id = kNorth;
    entry.icon_id = 1;
    view->OnUpdate(ht::ViewInterface::CompanyHint, nullptr, &entry);
    EXPECT_EQ((QStringList{"fillListPane 0", "fillListPane 0"}), frame.calls);
    EXPECT_EQ(QStringLiteral("100"), view->startEdit->text());
    EXPECT_FALSE(view->startEdit->isEnabled());
    // The start number takes digits only: a letter would make the run start at cheque 0.
    view->overrideCheck->click();
    ASSERT_TRUE(view->startEdit->isEnabled());
    view->startEdit->clear();
    QTest::keyClicks(view->startEdit, QStringLiteral("12a3-4"));
    EXPECT_EQ(QStringLiteral("1234"), view->startEdit->text());
    EXPECT_EQ(QStringLiteral("130.00"), view->grid->GetItemText(1, CPrintChequeDlg::AmountColumn));
    view->searchEdit->setText(QStringLiteral("o'"));
    view->LoadPayments();
    EXPECT_TRUE(listed(*view).isEmpty());
    // The text is a search pattern: _ stands for one letter, % for any text.
    for (const char* pattern : {"ov", "C_ve", "Co%e"}) {
        view->searchEdit->setText(QString::fromLatin1(pattern));
        view->LoadPayments();
        EXPECT_EQ(QStringList{"Cove:80"}, listed(*view)) << pattern;
    }
    emit view->companyBox->activated(view->companyBox->SetCurSelData(-1, 0));
    view->searchEdit->clear();
    view->LoadPayments();
    EXPECT_EQ((QStringList{"Cove:80", "Bolt:90", "Acme:", "South:"}), listed(*view));
    // Without a company the override box is disabled as it stands, and so is the start number.
    EXPECT_FALSE(view->overrideCheck->isEnabled());
    EXPECT_TRUE(view->overrideCheck->isChecked());
    EXPECT_FALSE(view->startEdit->isEnabled());
    // An account chosen again unticks it.
    emit view->companyBox->activated(view->companyBox->SetCurSelData(kNorth, 0));
    EXPECT_TRUE(view->overrideCheck->isEnabled());
    EXPECT_FALSE(view->overrideCheck->isChecked());
}

// "[All Companies]": each payment takes its own account's counter, and each
// counter keeps its next number.
TEST_F(PrintChequesTest, AllCompaniesNumbersEachAccountFromItsOwnCounter)
{
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    addPayment(12, "Bolt", "", kSouthBank, kSouth);
    addPayment(13, "Cove", "", kNorthBank, kNorth);
    auto view = open();
    emit view->companyBox->activated(view->companyBox->SetCurSelData(-1, 0));
    EXPECT_EQ(-1, view->companyId());
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    reports.calls().clear();
    view->printButton->click();
    EXPECT_EQ(QStringLiteral("11:100:1 12:500:1 13:101:1"), payments());
    EXPECT_EQ(QStringLiteral("3/102=102 4/202=501"), counters());
    EXPECT_EQ(QStringLiteral("11,12,13 in 1"), filed());
    ASSERT_EQ(1u, reports.calls().size());
    EXPECT_EQ(QStringList{"Report Name=Voucher;Item ID=11, 12, 13;Item Type=Payment;order=4"},
              reports.calls()[0].texts);
    expectBooksAgree();
}

// A cheque printed elsewhere after the list was read is left out, told; the
// others are printed. Owner stubs, when asked for, are requested first.
TEST_F(PrintChequesTest, ACheckPrintedElsewhereSinceTheListIsLeftOut)
{
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    addPayment(12, "Bolt", "", kNorthBank, kNorth);
    auto view = open();
    sql("UPDATE payments SET ItemNumber = '400', printed = 1 WHERE ID = 11");
    view->stubsCheck->setChecked(true);
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    reports.calls().clear();
    view->printButton->click();
    EXPECT_EQ(QStringLiteral("11:400:1 12:100:1"), payments());
    EXPECT_EQ(QStringLiteral("12 in 1"), filed());
    EXPECT_EQ(QStringList{"1 payment(s) changed since the list was read and were left out: they were printed or "
                          "numbered elsewhere, or deleted."},
              prompts.texts());
    ASSERT_EQ(2u, reports.calls().size());
    EXPECT_EQ(QStringList{"Report Name=Owner Cheque Stub;items=12"}, reports.calls()[0].texts);
    EXPECT_EQ(QStringList{"Report Name=Voucher;Item ID=12;Item Type=Payment;order=4"}, reports.calls()[1].texts);
    expectBooksAgree();
}

// Enter in the view is "Print Selected".
TEST_F(PrintChequesTest, EnterPrintsTheTickedCheques)
{
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    auto view = open();
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    reports.calls().clear();
    QTest::keyClick(view->searchEdit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QStringLiteral("11:100:1"), payments());
    EXPECT_EQ(1u, reports.calls().size());
    EXPECT_FALSE(view->isVisible());
    expectBooksAgree();
}

// A cheque whose number was typed and which another client printed since the
// list was read keeps its number: only its printed mark tells, and it is left out.
TEST_F(PrintChequesTest, ATypedCheckPrintedElsewhereSinceTheListIsLeftOut)
{
    addPayment(11, "Acme", "450", kNorthBank, kNorth);
    addPayment(12, "Bolt", "", kNorthBank, kNorth);
    auto view = open();
    sql("UPDATE payments SET printed = 1 WHERE ID = 11");
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    reports.calls().clear();
    view->printButton->click();
    EXPECT_EQ(QStringLiteral("11:450:1 12:100:1"), payments());
    EXPECT_EQ(QStringLiteral("12 in 1"), filed());
    EXPECT_EQ(QStringList{"1 payment(s) changed since the list was read and were left out: they were printed or "
                          "numbered elsewhere, or deleted."},
              prompts.texts());
    for (const auto& call : reports.calls())
        EXPECT_FALSE(call.texts.join(QLatin1Char('|')).contains(QStringLiteral("Item ID=11")));
    expectBooksAgree();
}

// Without the reports module the user is told before anything is written;
// the ticked cheques are numbered all the same, but nothing printed is marked
// or filed, and the view stays with their numbers.
TEST_F(PrintChequesTest, WithoutTheReportsModuleTheChequesAreNumberedButNotMarked)
{
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    auto view = open();
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_missing_reports"));
    view->printButton->click();
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
    QApplication::processEvents();
    EXPECT_EQ((QStringList{"Invalid handle to DLL. Cannot load PrintReport",
                           "The cheques were not printed, so none was marked as printed: they keep their numbers and "
                           "stay in the list."}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("11:100:0|3/102=101 4/202=500| in 0"), stored());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(QStringList{"Acme:100"}, listed(*view));
    expectBooksAgree();
}

// A statement made to fail while the run numbers its cheques: the database
// stays as it was, nothing is requested, the user is told and the view stays
// for a retry.
TEST_F(PrintChequesTest, AFailureInsideTheRunLeavesTheDatabaseAsItWas)
{
    const struct {
        const char* table;
        const char* event;
    } cases[] = {{"payments", "UPDATE"}, {"bank_information", "UPDATE"}, {"bank_information", "INSERT"}};
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    addPayment(12, "Bolt", "", kNorthSavings, kNorth);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.event);
        auto view = open();
        view->companyBox->SetCurSelData(-1, 0);
        view->OnCompanyChange();
        const QString before = stored();
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        prompts.clear();
        reports.calls().clear();
        view->printButton->click();
        clearFailures();
        QApplication::processEvents();
        EXPECT_EQ(QStringList{"The cheques could not be numbered and filed: nothing was changed and nothing was "
                              "printed. Please try again."},
                  prompts.texts());
        EXPECT_EQ(before, stored());
        EXPECT_TRUE(reports.calls().empty());
        EXPECT_TRUE(view->isVisible());
    }
    expectBooksAgree();
}

// Printed cheques whose marking fails stay unmarked and unfiled, keeping
// their numbers; the user is told and the view stays for a retry.
TEST_F(PrintChequesTest, PrintedChequesThatCannotBeMarkedStayInTheList)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    auto view = open();
    failOn(QStringLiteral("batches"), QStringLiteral("INSERT"));
    prompts.clear();
    reports.calls().clear();
    view->printButton->click();
    clearFailures();
    QApplication::processEvents();
    EXPECT_EQ(QStringList{"The cheques were printed but could not be marked as printed: they stay in the list with "
                          "their numbers."},
              prompts.texts());
    EXPECT_EQ(1u, reports.calls().size());
    EXPECT_EQ(QStringLiteral("11:100:0|3/102=101 4/202=500| in 0"), stored());
    EXPECT_TRUE(view->isVisible());
    expectBooksAgree();
}

// A request the reports module took but began no print for (it found nothing
// to print) did not print the cheques: nothing is marked or filed, the user
// is told, and the cheques keep their numbers in the list.
TEST_F(PrintChequesTest, ARequestThatBeganNoPrintMarksNothing)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    const ht::test::StandInsPrintNothing nothing;
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    auto view = open();
    prompts.clear();
    view->printButton->click();
    QApplication::processEvents();
    EXPECT_EQ(1u, reports.calls().size());
    EXPECT_EQ(QStringList{"The cheques were not printed, so none was marked as printed: they keep their numbers and "
                          "stay in the list."},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("11:100:0|3/102=101 4/202=500| in 0"), stored());
    EXPECT_TRUE(view->isVisible());
    expectBooksAgree();
}

// With no printer installed the cheques go into the PDF file chosen in its
// place, and only then are they marked and filed. With none chosen the user is
// told and nothing is marked or filed: the cheques keep their numbers and stay
// in the list, and the next run prints them under the same numbers.
TEST_F(PrintChequesTest, WithoutAPrinterTheChequesAreMarkedOnlyOnceTheirPdfIsWritten)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    const ht::test::StandInsPrintAsProgram asProgram;
    ht::test::ScriptedFiles files;
    QTemporaryDir folder;
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    addPayment(12, "Bolt", "", kNorthBank, kNorth);
    auto view = open();
    const QString request = QStringLiteral("Report Name=Voucher;Item ID=11, 12;Item Type=Payment;order=4");

    files.chooseNext(QString());
    prompts.clear();
    view->printButton->click();
    QApplication::processEvents();
    EXPECT_EQ((QStringList{QStringLiteral("No printer is installed and no PDF file was chosen: \"%1\" was not printed.")
                               .arg(request),
                           "The cheques were not printed, so none was marked as printed: they keep their numbers and "
                           "stay in the list."}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("11:100:0 12:101:0|3/102=102 4/202=500| in 0"), stored());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ((QStringList{"Acme:100", "Bolt:101"}), listed(*view));

    const QString chosen = folder.filePath(QStringLiteral("cheques.pdf"));
    files.chooseNext(chosen);
    prompts.clear();
    reports.calls().clear();
    view->printButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
    ASSERT_EQ(1u, reports.calls().size());
    EXPECT_EQ(QStringList{request}, reports.calls()[0].texts);
    EXPECT_TRUE(ht::test::pdfText(chosen).contains(QStringLiteral("Voucher")));
    EXPECT_EQ(QStringLiteral("11:100:1 12:101:1|3/102=102 4/202=500|11,12 in 1"), stored());
    EXPECT_FALSE(view->isVisible());
    expectBooksAgree();
}

// With owner stubs and no printer the stubs and the cheques each get a PDF
// file of their own. Whether the cheques are marked and filed is decided by
// the cheques' own file alone: stubs written over cheques never written mark
// nothing, and stubs not written do not hold back cheques that were.
TEST_F(PrintChequesTest, WithOwnerStubsAndNoPrinterTheChequesOwnPdfDecides)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    const ht::test::StandInsPrintAsProgram asProgram;
    const QString stubs = QStringLiteral("Report Name=Owner Cheque Stub;items=11, 12");
    const QString cheques = QStringLiteral("Report Name=Voucher;Item ID=11, 12;Item Type=Payment;order=4");
    const QString notPrinted = QStringLiteral("No printer is installed and no PDF file was chosen: \"%1\" was not "
                                              "printed.");
    const struct {
        const char* name;
        bool stubsFile;
        bool chequesFile;
        QStringList told;
        const char* stored;
    } cases[] = {
        {"stubs written, cheques not",
         true,
         false,
         {notPrinted.arg(cheques),
          "The cheques were not printed, so none was marked as printed: they keep their "
          "numbers and stay in the list."},
         "11:100:0 12:101:0|3/102=102 4/202=500| in 0"},
        {"cheques written, stubs not",
         false,
         true,
         {notPrinted.arg(stubs)},
         "11:100:1 12:101:1|3/102=102 4/202=500|11,12 in 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emptyTables({"payments", "expenseentry", "batches"});
        sql("UPDATE bank_information SET current_cheque = 100 WHERE account_id = 102");
        addPayment(11, "Acme", "", kNorthBank, kNorth);
        addPayment(12, "Bolt", "", kNorthBank, kNorth);
        auto view = open();
        view->stubsCheck->setChecked(true);
        ht::test::ScriptedFiles files;
        QTemporaryDir folder;
        const QString stubsPdf = folder.filePath(QStringLiteral("stubs.pdf"));
        const QString chequesPdf = folder.filePath(QStringLiteral("cheques.pdf"));
        files.chooseNext(c.stubsFile ? stubsPdf : QString());
        files.chooseNext(c.chequesFile ? chequesPdf : QString());
        prompts.clear();
        reports.calls().clear();
        view->printButton->click();
        QApplication::processEvents();
        EXPECT_EQ(2u, files.asked().size());
        EXPECT_EQ(c.told, prompts.texts());
        ASSERT_EQ(2u, reports.calls().size());
        EXPECT_EQ(QStringList{stubs}, reports.calls()[0].texts);
        EXPECT_EQ(QStringList{cheques}, reports.calls()[1].texts);
        EXPECT_EQ(c.stubsFile, QFileInfo::exists(stubsPdf));
        EXPECT_EQ(c.chequesFile, QFileInfo::exists(chequesPdf));
        EXPECT_EQ(QLatin1String(c.stored), stored());
        // Marked cheques leave; unmarked ones stay in the list for the next run.
        EXPECT_EQ(!c.chequesFile, view->isVisible());
        expectBooksAgree();
    }
}

// The other client of the test below, in a program of its own: numbers the
// cheque of payment 12 from its own list.
TEST_F(PrintChequesTest, DISABLED_OtherClientPrintsACheque)
{
    const QString database = qEnvironmentVariable(kPrintOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsPrintingAtOnceTakeDistinctNumbers";
    auto otherConnection = newConnection();
    DBPERM other;
    other.connection = otherConnection.get();
    ASSERT_EQ(0, connectAsAdmin(other, database)) << other.LastErrorMessage().toStdString();
    accounting::ChequeRun run;
    run.companyId = kNorth;
    run.accountId = kNorthBank;
    run.cheques = {{12, QString()}};
    const accounting::ChequeRunResult result = accounting::numberChequeRun(other, run);
    std::printf("numbered %lld, passed over %d\n", result.numbered.count(12) ? result.numbered.at(12) : 0LL,
                int(result.passedOver.size()));
    std::fflush(stdout);
    other.EndSession();
    other.connection = nullptr;
}

// This client's run has numbered its cheque and not committed yet; another
// client numbers another cheque of the same account meanwhile. The two get
// two numbers and the counter keeps the next one.
TEST_F(PrintChequesTest, TwoClientsPrintingAtOnceTakeDistinctNumbers)
{
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    addPayment(12, "Bolt", "", kNorthBank, kNorth);
    accounting::ChequeRun run;
    run.companyId = kNorth;
    run.accountId = kNorthBank;
    run.cheques = {{11, QString()}};
    {
        ht::TransactionScope scope(session);
        const accounting::ChequeRunResult result = accounting::numberChequeRun(session, run);
        EXPECT_EQ(100, result.numbered.at(11));
        QProcess other;
        startOtherClient(other, QStringLiteral("PrintChequesTest.DISABLED_OtherClientPrintsACheque"),
                         QString::fromLatin1(kPrintOtherClientDatabase));
        ASSERT_TRUE(other.waitForStarted());
        EXPECT_TRUE(waitForARowLockWaiter(60000)) << "the other client did not wait for the counter";
        ASSERT_TRUE(scope.commit());
        ASSERT_TRUE(other.waitForFinished(60000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        EXPECT_TRUE(output.contains(QStringLiteral("numbered 101, passed over 0"))) << output.toStdString();
    }
    EXPECT_EQ(QStringLiteral("11:100:0 12:101:0"), payments());
    EXPECT_EQ(QStringLiteral("3/102=102 4/202=500"), counters());
    expectBooksAgree();
}

// The other client of the test below, in a program of its own: prints the
// cheque of payment 11 from a list read before this client's run, where it had
// no number yet.
TEST_F(PrintChequesTest, DISABLED_OtherClientPrintsTheSameCheque)
{
    const QString database = qEnvironmentVariable(kPrintOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsPrintingTheSameChequePrintAndNumberItOnce";
    auto otherConnection = newConnection();
    DBPERM other;
    other.connection = otherConnection.get();
    ASSERT_EQ(0, connectAsAdmin(other, database)) << other.LastErrorMessage().toStdString();
    accounting::ChequeRun run;
    run.companyId = kNorth;
    run.accountId = kNorthBank;
    run.cheques = {{11, QString()}};
    accounting::ChequeRunResult result = accounting::numberChequeRun(other, run);
    const bool filed = !result.printing.empty() && accounting::fileChequeRun(other, result);
    std::printf("numbered %d, moved %d, filed %d\n", int(result.numbered.size()), int(result.moved.size()),
                filed ? int(result.filed.size()) : 0);
    std::fflush(stdout);
    other.EndSession();
    other.connection = nullptr;
}

// Two clients print the same cheque from lists read before either printed:
// this client numbers and files it while the other waits on the payment's
// row; the other then finds it numbered and printed since its list and
// leaves it out. The cheque is numbered once, printed and filed once, and
// the counter moved once.
TEST_F(PrintChequesTest, TwoClientsPrintingTheSameChequePrintAndNumberItOnce)
{
    addPayment(11, "Acme", "", kNorthBank, kNorth);
    accounting::ChequeRun run;
    run.companyId = kNorth;
    run.accountId = kNorthBank;
    run.cheques = {{11, QString()}};
    {
        ht::TransactionScope scope(session);
        accounting::ChequeRunResult result = accounting::numberChequeRun(session, run);
        EXPECT_EQ(100, result.numbered.at(11));
        ASSERT_TRUE(accounting::fileChequeRun(session, result));
        QProcess other;
        startOtherClient(other, QStringLiteral("PrintChequesTest.DISABLED_OtherClientPrintsTheSameCheque"),
                         QString::fromLatin1(kPrintOtherClientDatabase));
        ASSERT_TRUE(other.waitForStarted());
        EXPECT_TRUE(waitForARowLockWaiter(60000)) << "the other client did not wait for the payment";
        ASSERT_TRUE(scope.commit());
        ASSERT_TRUE(other.waitForFinished(60000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        EXPECT_TRUE(output.contains(QStringLiteral("numbered 0, moved 1, filed 0"))) << output.toStdString();
    }
    EXPECT_EQ(QStringLiteral("11:100:1|3/102=101 4/202=500|11 in 1"), stored());
    expectBooksAgree();
}

// Without an accounting company the view tells and closes.
TEST_F(PrintChequesTest, WithoutACompanyItTellsAndCloses)
{
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("-1");
    auto view = open(-1);
    QApplication::processEvents();
    EXPECT_EQ(QStringList{QString::fromLatin1(accounting::kChooseCompanyFirst)}, prompts.texts());
    EXPECT_FALSE(view->isVisible());
}

TEST_F(PrintChequesTest, TheExportAsksTheFrameForTheViewWithTheRight)
{
    ht::test::RecordingHostFrame frame;
    PrintChequeDlg(&session, nullptr, 0, 0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("PrintChequeDlg"), frame.requests[0].view_name);
    EXPECT_EQ(&CPrintChequeDlg::kViewClass, accounting::menuView(QStringLiteral("PrintChequeDlg")));
    session.rights[size_t(ht::Right::PrintCheques)] = 0;
    PrintChequeDlg(&session, nullptr, 0, 0);
    EXPECT_EQ(1u, frame.requests.size());
}

TEST_F(PrintChequesTest, Screenshot)
{
    addPayment(11, "Acme Plumbing", "", kNorthBank, kNorth);
    addPayment(12, "Bolt Electric", "98", kNorthBank, kNorth);
    addPayment(13, "City Water", "", kNorthBank, kNorth);
    auto view = open();
    untick(*view, QStringLiteral("City Water"));
    QApplication::processEvents();
    ht::test::saveScreenshot(view.get(), QStringLiteral("print_cheques"));
}

}  // namespace
