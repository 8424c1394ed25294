// The AR deposit slips on the test server with the posting and report
// stand-ins: a slip entered in two goes, printed and processed into one bank
// deposit with its payments and LMR deposits; the unit and tenant look-ups;
// the rights; a save or a processing that fails leaving the database as it
// was; and two clients processing at once, each with its own deposit number.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/db/conflict_retry.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Mirolda/deposits/ar_deposit_dlg.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/another_client.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/expected_refusals.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

extern "C" void ARDeposit(DBPERM* session, QWidget* parent, int, int);

namespace {

constexpr char kOtherClientDatabase[] = "HT_AR_DEPOSIT_OTHER_CLIENT_DB";
const QDate kDepositDay(2026, 3, 10);

class ArDepositTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        ASSERT_TRUE(m_reports);
        m_reports.calls().clear();
        for (const char* table : {"tenanthistory", "tenanthistory_check", "deposits", "companies"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql(QStringLiteral("INSERT INTO companies (Name, BankID) VALUES ('North Office', 7), ('South Office', 8)"));
        company = value(QStringLiteral("SELECT ID FROM companies WHERE Name = 'North Office'")).toInt();
        otherCompany = value(QStringLiteral("SELECT ID FROM companies WHERE Name = 'South Office'")).toInt();
        session.options[QStringLiteral("AccountingCompany")] = QString::number(company);
        elm = addProperty(QStringLiteral("Elm Court"));
        // The fixture's helpers put names between quotes as given: the apostrophes come doubled.
        ohara = addProperty(QStringLiteral("O''Hara House"));
        pine = addProperty(QStringLiteral("Pine Hall"));
        sql(QStringLiteral("UPDATE buildings SET companyid = %1 WHERE ID IN (%2, %3)").arg(company).arg(elm).arg(ohara));
        sql(QStringLiteral("UPDATE buildings SET companyid = %1 WHERE ID = %2").arg(otherCompany).arg(pine));
        unit101 = addUnit(elm, QStringLiteral("101"));
        ann = moveIn(unit101, QStringLiteral("Lee"), QStringLiteral("Ann"));
        bob = moveIn(addUnit(elm, QStringLiteral("102")), QStringLiteral("Roy"), QStringLiteral("Bob"));
        vacant = addUnit(elm, QStringLiteral("103"));
        cy = moveIn(addUnit(ohara, QStringLiteral("7")), QStringLiteral("O''Neil"), QStringLiteral("Cy"));
        moveIn(addUnit(pine, QStringLiteral("1")), QStringLiteral("Pine"), QStringLiteral("Dee"));
    }

    void TearDown() override
    {
        dialog.reset();
        MiroldaSessionTest::TearDown();
    }

    std::vector<RecordedCall>& reportCalls() { return m_reports.calls(); }

    // The dialog as the user opens it, on `day`.
    CARDeposit& open(const QDate& day = kDepositDay)
    {
        dialog = std::make_unique<CARDeposit>(&session, nullptr);
        dialog->show();
        dialog->depositDate->setDate(day);
        return *dialog;
    }
    // Types a line as the user does: suite, type, amount and LMR portion, then "OK".
    void enter(const QString& suite, double amount, const QString& lmr = QString(), int type = 0)
    {
        dialog->suiteEdit->setText(suite);
        dialog->typeBox->setCurrentIndex(type);
        dialog->amountEdit->setText(QString::number(amount, 'f', 2));
        dialog->lmrEdit->setText(lmr);
        dialog->okButton->click();
    }
    void pickBatch(const QString& key)
    {
        const int index = dialog->batchBox->findText(key);
        ASSERT_GE(index, 0) << key.toStdString();
        dialog->batchBox->setCurrentIndex(index);
        emit dialog->batchBox->activated(index);
    }
    QStringList batchKeys() const
    {
        QStringList keys;
        for (int index = 0; index < dialog->batchBox->count(); ++index)
            keys << dialog->batchBox->itemText(index);
        return keys;
    }
    // The slip's lines: property, suite, amount, LMR, name, explanation, then the ids they carry.
    std::vector<QStringList> lines() const
    {
        std::vector<QStringList> shown;
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row) {
            QStringList texts;
            for (int column = 0; column < 6; ++column)
                texts << dialog->grid->GetItemText(row, column);
            for (int column : {0, 1, 4, 5})
                texts << QString::number(dialog->grid->GetItemData(row, column));
            shown.push_back(texts);
        }
        return shown;
    }
    // Everything a save or a processing may change.
    std::vector<QStringList> state()
    {
        std::vector<QStringList> all;
        for (const char* query :
             {"SELECT ID, Balance FROM tenantinfo ORDER BY ID",
              "SELECT TenantID, Code, Amount, Notes, Type, `Date`, DepositID FROM tenanthistory ORDER BY ID",
              "SELECT ID, ItemNumber, `Date`, period, DepositID, companyid FROM deposits ORDER BY ID",
              "SELECT deposit_date, companyid, buildingid, unitid, tenantid, tenant_name, amount, lmr, explanation, "
              "notes, code, batch FROM tenanthistory_check ORDER BY batch, tenantid"})
            for (const QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }
    // A stored batch of one line for `tenant` of unit 101's property.
    void storeBatch(const QString& key, int tenant, double amount, const QDate& day = kDepositDay)
    {
        sql(QStringLiteral("INSERT INTO tenanthistory_check (deposit_date, companyid, buildingid, unitid, tenantid, "
                           "tenant_name, amount, lmr, explanation, notes, code, batch) SELECT '%1', %2, a.BuildingID, "
                           "a.ID, t.ID, 'Stored', %3, 0, 'Cheque', 'Cheque', 0, '%4' FROM tenantinfo t JOIN apts a ON "
                           "a.ID = t.AptID WHERE t.ID = %5")
                .arg(day.toString(Qt::ISODate))
                .arg(company)
                .arg(amount, 0, 'f', 2)
                .arg(key)
                .arg(tenant));
    }

    int company = 0;
    int otherCompany = 0;
    int elm = 0;
    int ohara = 0;
    int pine = 0;
    int unit101 = 0;
    int vacant = 0;
    int ann = 0;
    int bob = 0;
    int cy = 0;
    std::unique_ptr<CARDeposit> dialog;

private:
    const ht::test::RecordingStandIn m_reports{QStringLiteral("Reports"), QStringLiteral("ht_test_reports")};
};

TEST_F(ArDepositTest, ASlipEnteredInTwoGoesIsPrintedAndProcessedIntoOneDeposit)
{
    // Another company's deposit: the number counts over all deposits.
    sql(QStringLiteral("INSERT INTO deposits (ItemNumber, `Date`, companyid) VALUES ('41', '2026-01-05', %1)")
            .arg(otherCompany));
    open();
    EXPECT_EQ("AR Deposits", dialog->windowTitle());
    EXPECT_EQ(company, dialog->companyBox->GetData());
    EXPECT_EQ(QStringList{"[New Item]"}, batchKeys());
    EXPECT_EQ(kDepositDay, dialog->procDate->date());
    EXPECT_EQ("Cheque", dialog->explanationEdit->text());

    // First go: a line, printed, another line, closed.
    enter(QStringLiteral("Elm Court-101"), 500, QStringLiteral("100"));
    EXPECT_EQ("Elm Court-", dialog->suiteEdit->text());
    EXPECT_EQ("", dialog->amountEdit->text());
    EXPECT_FALSE(dialog->okButton->isEnabled());
    dialog->printButton->click();
    ASSERT_EQ(2, dialog->batchBox->count());
    const QString key = dialog->batchBox->itemText(1);
    EXPECT_EQ(1, dialog->batchBox->currentIndex()) << "the new batch is selected once saved";
    ASSERT_EQ(1u, reportCalls().size());
    EXPECT_EQ("PrintReport", reportCalls()[0].function);
    EXPECT_EQ(QStringLiteral("Report Name=Predeposit Slip;HT_CompanyList=%1;HT_Date_Deposit_Date=2026-03-10;batch=%2")
                  .arg(company)
                  .arg(key),
              reportCalls()[0].texts.value(0));
    dialog->suiteEdit->setText(QStringLiteral("O'Hara House-7"));
    dialog->typeBox->setCurrentIndex(1);
    EXPECT_EQ("Cash", dialog->explanationEdit->text());
    dialog->explanationEdit->setText(QStringLiteral("Cash at the door"));
    dialog->amountEdit->setText(QStringLiteral("250.50"));
    dialog->okButton->click();
    EXPECT_EQ("2", dialog->countEdit->text());
    EXPECT_EQ("750.50", dialog->totalEdit->text());
    dialog->closeButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ((std::vector<QStringList>{
                  {"2026-03-10", QString::number(company), QString::number(elm), QString::number(unit101),
                   QString::number(ann), "Ann Lee", "500.00", "100.00", "Cheque", "Cheque", "0", key},
                  {"2026-03-10", QString::number(company), QString::number(ohara),
                   value(QStringLiteral("SELECT AptID FROM tenantinfo WHERE ID = %1").arg(cy)), QString::number(cy),
                   "Cy O'Neil", "250.50", "0.00", "Cash at the door", "Cash at the door", "1", key}}),
              rows(QStringLiteral("SELECT deposit_date, companyid, buildingid, unitid, tenantid, tenant_name, amount, "
                                  "lmr, explanation, notes, code, batch FROM tenanthistory_check ORDER BY amount "
                                  "DESC")));

    // Second go: the batch reopened, a line with a negative LMR portion added, processed. A new
    // batch saved within the second of the key would share it, and replace the stored lines.
    while (QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) == key)
        QTest::qWait(50);
    open();
    ASSERT_EQ((QStringList{"[New Item]", key}), batchKeys());
    pickBatch(key);
    ASSERT_EQ(2u, lines().size());
    EXPECT_EQ((QStringList{"Elm Court", "101", "500.00", "100.00", "Ann Lee", "Cheque", QString::number(elm),
                           QString::number(unit101), QString::number(ann), "0"}),
              lines()[0]);
    enter(QStringLiteral("Elm Court-102"), 75, QStringLiteral("-20"), 2);
    dialog->procDate->setDate(QDate(2026, 4, 15));
    prompts.clear();
    dialog->processButton->click();
    EXPECT_EQ(QStringList{"Congratulations! 3 items processed successfully."}, prompts.texts());
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ("0", dialog->countEdit->text());

    const QString deposit = value(QStringLiteral("SELECT ID FROM deposits WHERE ItemNumber = '42'"));
    EXPECT_EQ((std::vector<QStringList>{{"42", "2026-04-15", "2026-04-01", "7", QString::number(company)}}),
              rows(QStringLiteral("SELECT ItemNumber, `Date`, period, DepositID, companyid FROM deposits WHERE "
                                  "ID = %1")
                       .arg(deposit)));
    // A payment per line in the deposit; an LMR deposit per LMR portion, outside it.
    EXPECT_EQ((std::vector<QStringList>{
                  {QString::number(ann), "1", "-500.00", "Cheque", "Cheque", "2026-04-15", deposit},
                  {QString::number(ann), "11", "100.00", "LMR Deposit", "None", "2026-04-15", "-1"},
                  {QString::number(cy), "1", "-250.50", "Cash at the door", "Cash", "2026-04-15", deposit},
                  {QString::number(bob), "1", "-75.00", "Visa", "Visa", "2026-04-15", deposit},
                  {QString::number(bob), "11", "-20.00", "LMR Deposit", "None", "2026-04-15", "-1"}}),
              rows(QStringLiteral("SELECT TenantID, Code, Amount, Notes, Type, `Date`, DepositID FROM tenanthistory "
                                  "ORDER BY ID")));
    EXPECT_EQ((std::vector<QStringList>{{QString::number(ann), "-400.00"},
                                        {QString::number(bob), "-95.00"},
                                        {QString::number(cy), "-250.50"}}),
              rows(QStringLiteral("SELECT ID, Balance FROM tenantinfo WHERE ID IN (%1, %2, %3) ORDER BY ID")
                       .arg(ann)
                       .arg(bob)
                       .arg(cy)));
    EXPECT_EQ("0", value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory_check")));
}

// A slip processed where the province has a
// default tax: a payment and its LMR portion move the balance by exactly
// their amounts, with no tax row beside them.
TEST_F(ArDepositTest, APaymentOnTheSlipCarriesNoTaxWhereTheProvinceHasADefaultTax)
{
    provincialTax(elm);
    open();
    enter(QStringLiteral("Elm Court-101"), 500, QStringLiteral("100"));
    prompts.clear();
    dialog->processButton->click();
    EXPECT_EQ(QStringList{"Congratulations! 1 items processed successfully."}, prompts.texts());
    EXPECT_EQ((std::vector<QStringList>{{"1", "-500.00"}, {"11", "100.00"}}),
              rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory WHERE TenantID = %1 ORDER BY ID").arg(ann)));
    EXPECT_EQ("-400.00", value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(ann)));
    sql(QStringLiteral("DELETE FROM tax_types"));
}

TEST_F(ArDepositTest, TheSuiteFindsTheUnitsTenantAndTheKeysPickAnother)
{
    // Two former tenancies of unit 101 and a future one.
    const auto tenancy = [&](int movedIn, const QString& first) {
        sql(QStringLiteral("INSERT INTO tenantinfo (AptID, MovedIn) VALUES (%1, %2)").arg(unit101).arg(movedIn));
        const int id = value(QStringLiteral("SELECT MAX(ID) FROM tenantinfo")).toInt();
        sql(QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type) VALUES (%1, 'Old', '%2', "
                           "'Primary')")
                .arg(id)
                .arg(first));
        return id;
    };
    tenancy(1, QStringLiteral("Eve"));
    const int latest = tenancy(1, QStringLiteral("Fay"));
    const int future = tenancy(0, QStringLiteral("Gus"));
    open();

    struct Case {
        const char* suite;
        const char* name;
    };
    const Case cases[] = {
        {"Elm Court-101", "Ann Lee"},       {"Elm Court--101", "Ann Lee"}, {"-Elm Court-101-", "Ann Lee"},
        {"O'Hara House-7", "Cy O'Neil"},    {"Elm Court-103", ""},         {"Elm Court-999", ""},
        {"Elm Court", ""},                  {"Elm-Court-101", ""},         {"Pine Hall-1", ""},  // another company
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suite);
        dialog->suiteEdit->setText(QString::fromLatin1(c.suite));
        EXPECT_EQ(QString::fromUtf8(c.name), dialog->nameEdit->text());
        EXPECT_EQ(*c.name != 0, dialog->okButton->isEnabled());
    }

    // The keys act once the unit is known: the latest former, the current, the latest future tenant.
    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_F6, "Fay Old"}, {Qt::Key_F8, "Gus Old"}, {Qt::Key_F7, "Ann Lee"}, {Qt::Key_F5, "Ann Lee"}};
    dialog->suiteEdit->setText(QStringLiteral("Elm Court-101"));
    for (const auto& [key, name] : keys) {
        QTest::keyClick(dialog->suiteEdit, key);
        EXPECT_EQ(QString::fromLatin1(name), dialog->nameEdit->text()) << key;
        EXPECT_TRUE(dialog->okButton->isEnabled());
    }
    // The line takes the tenant picked.
    QTest::keyClick(dialog->suiteEdit, Qt::Key_F6);
    dialog->amountEdit->setText(QStringLiteral("10"));
    dialog->okButton->click();
    QTest::keyClick(dialog->suiteEdit, Qt::Key_F8);  // no unit known after the clearing: nothing changes
    EXPECT_EQ("", dialog->nameEdit->text());
    EXPECT_FALSE(dialog->okButton->isEnabled());
    dialog->suiteEdit->setText(QStringLiteral("Elm Court-101"));
    QTest::keyClick(dialog->suiteEdit, Qt::Key_F8);
    dialog->amountEdit->setText(QStringLiteral("20"));
    QTest::keyClick(dialog->amountEdit, Qt::Key_Return);  // Enter adds the line, as "OK" does
    ASSERT_EQ(2u, lines().size());
    EXPECT_EQ(QString::number(latest), lines()[0][8]);
    EXPECT_EQ("Fay Old", lines()[0][4]);
    EXPECT_EQ(QString::number(future), lines()[1][8]);
    EXPECT_TRUE(dialog->isVisible());

    // "Remove Selected" takes the line with the focus; the header stays.
    dialog->grid->SetFocusCell(1, 0);
    dialog->removeButton->click();
    ASSERT_EQ(1u, lines().size());
    EXPECT_EQ("Gus Old", lines()[0][4]);
    EXPECT_EQ("20.00", dialog->totalEdit->text());
    dialog->grid->SetFocusCell(0, 0);
    dialog->removeButton->click();
    EXPECT_EQ(1u, lines().size());
}

TEST_F(ArDepositTest, RightsGateAddingLinesAndProcessing)
{
    session.rights[500] = 0;
    session.rights[36] = 0;
    open();
    EXPECT_FALSE(dialog->processButton->isVisible());
    dialog->suiteEdit->setText(QStringLiteral("Elm Court-101"));
    EXPECT_TRUE(dialog->okButton->isEnabled());
    prompts.clear();
    dialog->okButton->click();
    EXPECT_TRUE(lines().empty());
    // "OK" without the right does nothing, and says nothing.
    EXPECT_EQ(QStringList(), prompts.texts());
    session.rights[36] = 1;
    open();
    EXPECT_TRUE(dialog->processButton->isVisible());
}

TEST_F(ArDepositTest, ChangingDateCompanyOrBatchSavesTheSlipFirst)
{
    storeBatch(QStringLiteral("09:15:00"), bob, 40);
    storeBatch(QStringLiteral("08:00:00"), ann, 30, kDepositDay.addDays(1));
    open();
    EXPECT_EQ((QStringList{"[New Item]", "09:15:00"}), batchKeys());
    enter(QStringLiteral("Elm Court-101"), 12);
    // Another batch picked: the new lines are kept under their own key, the pick loads.
    pickBatch(QStringLiteral("09:15:00"));
    ASSERT_EQ(3, dialog->batchBox->count());
    EXPECT_EQ("09:15:00", dialog->batchBox->currentText());
    ASSERT_EQ(1u, lines().size());
    EXPECT_EQ("40.00", lines()[0][2]);
    EXPECT_EQ("2", value(QStringLiteral("SELECT COUNT(DISTINCT batch) FROM tenanthistory_check WHERE deposit_date = "
                                        "'2026-03-10'")));
    // Every line removed, the next change deletes the stored batch.
    dialog->grid->SetFocusCell(1, 0);
    dialog->removeButton->click();
    dialog->depositDate->setDate(kDepositDay.addDays(1));
    EXPECT_EQ("0", value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory_check WHERE batch = '09:15:00'")));
    EXPECT_EQ((QStringList{"[New Item]", "08:00:00"}), batchKeys());
    EXPECT_EQ(kDepositDay.addDays(1), dialog->procDate->date());
    EXPECT_TRUE(lines().empty());
    // Another company: the same key shows that company's lines, none here.
    pickBatch(QStringLiteral("08:00:00"));
    ASSERT_EQ(1u, lines().size());
    dialog->companyBox->SetCurSelData(otherCompany, 0);
    emit dialog->companyBox->activated(dialog->companyBox->currentIndex());
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ("1", value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory_check WHERE batch = '08:00:00'")));
}

// A new batch saved in the same second as stored ones (keyed by the time of
// their first save): left empty it writes nothing, with lines it takes a key
// of its own; the stored batches stay as they were.
TEST_F(ArDepositTest, ANewBatchSavedInTheSecondOfStoredOnesLeavesThem)
{
    const QTime now = QTime::currentTime();
    QStringList stored;
    for (int second = 0; second < 4; ++second) {
        stored << now.addSecs(second).toString(QStringLiteral("HH:mm:ss"));
        storeBatch(stored.last(), bob, 40 + second);
    }
    const std::vector<QStringList> before = state();
    open();
    dialog->closeButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(before, state()) << "an empty new batch";

    open();
    enter(QStringLiteral("Elm Court-101"), 12);
    dialog->closeButton->click();
    for (int second = 0; second < 4; ++second)
        EXPECT_EQ(QString::number(40 + second) + QStringLiteral(".00"),
                  value(QStringLiteral("SELECT GROUP_CONCAT(amount) FROM tenanthistory_check WHERE batch = '%1'")
                            .arg(stored.at(second))));
    const QString key = value(QStringLiteral("SELECT batch FROM tenanthistory_check WHERE amount = 12"));
    EXPECT_FALSE(stored.contains(key)) << key.toStdString();
    EXPECT_EQ(QStringLiteral("1"),
              value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory_check WHERE batch = '%1'").arg(key)));
}

TEST_F(ArDepositTest, AFailedSaveOrProcessingLeavesTheDatabaseAsItWas)
{
    enum Action { Close, Cancel, OtherDate, OtherBatch, Print, Process };
    struct Case {
        const char* name;
        Action action;
        const char* table;  // a statement on it fails
        const char* event;
        const char* missingModule;
    };
    const Case cases[] = {
        {"close, lines refused", Close, "tenanthistory_check", "INSERT", nullptr},
        {"escape, lines refused", Cancel, "tenanthistory_check", "INSERT", nullptr},
        {"another date, lines refused", OtherDate, "tenanthistory_check", "INSERT", nullptr},
        {"another batch, old lines kept", OtherBatch, "tenanthistory_check", "DELETE", nullptr},
        {"print, lines refused", Print, "tenanthistory_check", "INSERT", nullptr},
        {"print without Reports", Print, nullptr, nullptr, "Reports"},
        {"deposit refused", Process, "deposits", "INSERT", nullptr},
        {"posting refused", Process, "tenanthistory", "INSERT", nullptr},
        {"balance refused", Process, "tenantinfo", "UPDATE", nullptr},
        {"stored batch kept", Process, "tenanthistory_check", "DELETE", nullptr},
        {"process without Transactions", Process, nullptr, nullptr, "Transactions"},
    };
    storeBatch(QStringLiteral("09:15:00"), bob, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        pickBatch(QStringLiteral("09:15:00"));
        enter(QStringLiteral("Elm Court-101"), 12, QStringLiteral("3"));
        const std::vector<QStringList> before = state();
        if (c.table)
            failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        if (c.missingModule)
            ht::test::setModuleStandIn(QString::fromLatin1(c.missingModule), QStringLiteral("ht_no_such_module"));
        prompts.clear();
        reportCalls().clear();
        switch (c.action) {
        case Close: dialog->closeButton->click(); break;
        case Cancel: QTest::keyClick(dialog.get(), Qt::Key_Escape); break;
        case OtherDate: dialog->depositDate->setDate(kDepositDay.addDays(1)); break;
        case OtherBatch: pickBatch(QStringLiteral("[New Item]")); break;
        case Print: dialog->printButton->click(); break;
        case Process: dialog->processButton->click(); break;
        }
        EXPECT_EQ(before, state());
        // The slip stays as it was, on its date and batch.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(2u, lines().size());
        EXPECT_EQ(kDepositDay, dialog->depositDate->date());
        EXPECT_EQ("09:15:00", dialog->batchBox->currentText());
        EXPECT_TRUE(reportCalls().empty());
        // Told, and not as a success.
        EXPECT_EQ(1, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(prompts.texts().value(0).startsWith(QStringLiteral("Congratulations")));
        clearFailures();
        ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
        ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    }
    // With the faults gone the same slip goes through.
    prompts.clear();
    dialog->processButton->click();
    EXPECT_EQ(QStringList{"Congratulations! 2 items processed successfully."}, prompts.texts());
    EXPECT_EQ("1", value(QStringLiteral("SELECT COUNT(*) FROM deposits")));
    EXPECT_EQ("3", value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    EXPECT_EQ("0", value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory_check")));
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole processing runs again and makes one deposit of its
// postings; refused every time, the user is told once, nothing stands and
// the slip stays; processing again makes it once.
TEST_F(ArDepositTest, ARefusedCommitProcessesTheWholeSlipAgain)
{
    using ht::test::ConflictInjection;
    const struct {
        const char* what;
        int refused;
        bool processed;
        const char* batch;
    } cases[] = {
        {"every commit refused", ConflictInjection::kEvery, false, "09:15:00"},
        {"the first commit refused", 1, true, "09:45:00"},
    };
    recordProblemReports();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeBatch(QString::fromLatin1(c.batch), bob, 40);
        open();
        pickBatch(QString::fromLatin1(c.batch));
        enter(QStringLiteral("Elm Court-101"), 12, QStringLiteral("3"));
        const std::vector<QStringList> before = state();
        const int deposits = value(QStringLiteral("SELECT COUNT(*) FROM deposits")).toInt();
        prompts.clear();
        {
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            dialog->processButton->click();
            EXPECT_EQ(c.processed ? 2 : ht::kConflictAttempts, conflicts.commits());
        }
        EXPECT_EQ(QStringList(), problemReports());
        if (!c.processed) {
            EXPECT_EQ(QStringList{"The deposit could not be processed; nothing was posted."}, prompts.texts());
            EXPECT_EQ(before, state());
            EXPECT_EQ(2u, lines().size());
            prompts.clear();
            dialog->processButton->click();
        }
        EXPECT_EQ(QStringList{"Congratulations! 2 items processed successfully."}, prompts.texts());
        EXPECT_EQ(deposits + 1, value(QStringLiteral("SELECT COUNT(*) FROM deposits")).toInt());
        // The two postings once, in the deposit the commit made.
        EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE DepositID = "
                                                            "(SELECT MAX(ID) FROM deposits)")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory_check")));
    }
    EXPECT_EQ(QStringLiteral("1,2"), value(QStringLiteral("SELECT GROUP_CONCAT(itemnumber ORDER BY ID) FROM deposits")));
}

// The other client of the test below: a program of its own, as on another
// machine, processing the stored batch "10:00:00" of today when told to. Run
// only by that test, which names its database.
TEST_F(ArDepositTest, DISABLED_OtherClientProcessesABatch)
{
    const QString database = qEnvironmentVariable(kOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsProcessingAtOnceGetTheirOwnNumbers";
    ht::test::AnotherClient client(database);
    DBPERM& other = client.session();
    ASSERT_EQ(0, client.connectResult()) << other.LastErrorMessage().toStdString();
    grantEverything(other);
    CResultSet north = other.MakeResultSet(QStringLiteral("SELECT ID FROM companies WHERE Name = 'North Office'"));
    other.options[QStringLiteral("AccountingCompany")] = north.GetNextRow()(0).str();
    {
        CARDeposit theirs(&other, nullptr);
        theirs.show();
        const int index = theirs.batchBox->findText(QStringLiteral("10:00:00"));
        ASSERT_GT(index, 0);
        theirs.batchBox->setCurrentIndex(index);
        emit theirs.batchBox->activated(index);
        ASSERT_EQ(2, theirs.grid->GetRowCount());
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);
        theirs.processButton->click();
        std::printf("%s\n", qPrintable(prompts.texts().join(QLatin1Char('|'))));
        std::fflush(stdout);
    }
}

// This client is processing its batch and has not committed; another client,
// in a program of its own, processes another batch meanwhile. It waits for
// the deposit number until this processing ends and then takes the next one,
// and each client's payments name its own deposit.
TEST_F(ArDepositTest, TwoClientsProcessingAtOnceGetTheirOwnNumbers)
{
    const QDate today = QDate::currentDate();
    storeBatch(QStringLiteral("09:00:00"), ann, 100, today);
    storeBatch(QStringLiteral("10:00:00"), bob, 200, today);

    QProcess other;
    startOtherClient(other, QStringLiteral("ArDepositTest.DISABLED_OtherClientProcessesABatch"),
                     QString::fromLatin1(kOtherClientDatabase));
    ASSERT_TRUE(other.waitForStarted());
    QByteArray output;
    while (!output.contains("ready\n") && other.waitForReadyRead(60000))
        output += other.readAllStandardOutput();
    ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();

    open(today);
    pickBatch(QStringLiteral("09:00:00"));
    bool committed = false;
    {
        // The scope stands in for a slow save that keeps the number taken: what the
        // program would show or print inside it is refused.
        const ht::test::ExpectedRefusals refusals;
        ht::TransactionScope scope(session);
        dialog->processButton->click();
        ASSERT_TRUE(scope.ok());
        other.write("go\n");
        // Until it waits for the number's lock, or has ended without.
        const bool waiting = waitForALockWaiter(60000, [&] { return !other.waitForFinished(5); });
        EXPECT_TRUE(waiting) << "the other client did not wait for the number";
        EXPECT_EQ(QProcess::Running, other.state()) << "the other client processed while number 1 was taken";
        committed = scope.commit();
        EXPECT_EQ(1, refusals.messages().size()) << refusals.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(refusals.messages().value(0).contains(QStringLiteral("Congratulations! 1 items processed successfully.")));
    }
    EXPECT_TRUE(committed);
    other.waitForFinished(60000);
    ASSERT_EQ(QProcess::NotRunning, other.state());
    output += other.readAllStandardOutput();
    EXPECT_EQ(0, other.exitCode()) << output.toStdString();
    EXPECT_TRUE(output.contains("Congratulations! 1 items processed successfully.")) << output.toStdString();

    EXPECT_EQ((std::vector<QStringList>{{"1", QString::number(ann)}, {"2", QString::number(bob)}}),
              rows(QStringLiteral("SELECT d.ItemNumber, h.TenantID FROM deposits d JOIN tenanthistory h ON "
                                  "h.DepositID = d.ID ORDER BY d.ItemNumber")));
    EXPECT_EQ("0", value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory_check")));
}

TEST_F(ArDepositTest, TheExportRunsTheDialogModally)
{
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* running = qobject_cast<CARDeposit*>(QApplication::activeModalWidget());
        if (!running)
            return;
        shown = running->windowTitle();
        running->closeButton->click();
    });
    ARDeposit(&session, nullptr, 0, 0);
    EXPECT_EQ("AR Deposits", shown);
}

TEST_F(ArDepositTest, Screenshot)
{
    open();
    enter(QStringLiteral("Elm Court-101"), 500, QStringLiteral("100"));
    enter(QStringLiteral("O'Hara House-7"), 250.5, QString(), 1);
    dialog->suiteEdit->setText(QStringLiteral("Elm Court-102"));
    dialog->amountEdit->setText(QStringLiteral("75.00"));
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("ar_deposits"));
    EXPECT_EQ(2u, lines().size());
    EXPECT_EQ("Bob Roy", dialog->nameEdit->text());
}

}  // namespace
