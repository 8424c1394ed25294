// Finish of the upgrade wizard on real databases: one of the release before
// integrated accounting (base tables alone), with one company or one per
// property, and one made by the start-up upgrade whose office keeps its
// accounts in the program already. Each ends at the client's schema with the
// companies, a call for each company's default accounts (to a stand-in that
// writes the accounts the links name, and once to the module's own) and the
// account links; a failing statement stops Finish and is told, with no
// congratulation.

#include "core/accounting/transactions_exports.h"
#include "core/modules/module_call.h"
#include "core/records/sql_values.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Onvarda/startup_upgrade.h"
#include "modules/Onvarda/tests/onvarda_test_support.h"
#include "modules/Onvarda/wizard/upgrade21_pages.h"
#include "modules/Onvarda/wizard/upgrade_finish.h"
#include "modules/Onvarda/wizard/upgrade_parent.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <optional>

namespace ht::onvarda::test {
namespace {

using ht::test::SessionTest;

const QString kCongratulations = QStringLiteral("Congratulations! You have successfully upgraded to Habitrack 2.1!");

// Company column and the account it points to, by name.
const char* const kCompanyLinks[][2] = {
    {"BankID", "Bank Account"},
    {"IncomeID", "Income"},
    {"APID", "Accounts Payable"},
    {"salary", "Wages::Salary"},
    {"reg_pay", "Wages::Regular Hourly Pay"},
    {"overtime_pay", "Wages::Overtime Pay"},
    {"rrsp", "RRSP"},
    {"union_dues", "Union Dues Clearing"},
    {"fed_taxes", "Taxes::Federal"},
    {"prov_taxes", "Taxes::Provincial"},
    {"wcb", "WCB"},
    {"ei", "EI Clearing"},
    {"cpp", "CPP Clearing"},
    {"ei_expense", "Taxes::EI"},
    {"cpp_expense", "Taxes::CPP"},
    {"lmr_holding", "Security Deposits"},
    {"rent_income", "Rental Income"},
    {"other_income", "Other Income"},
    {"rent_rec", "Rent Receivables"},
    {"other_rec", "Accounts Receivables"},
    {"rent_credit", "Tenant Rent Credit"},
    {"lmr_credit", "Interest Expense::LMR Credit"},
};

// A company Finish made also takes these, as a new company does.
const char* const kNewCompanyLinks[][2] = {
    {"bank_ap", "Bank Account"},  {"parking_income", "Rental Income"},   {"nsf", "Fee Income::NSF Charges"},
    {"gst_paid", "GST/HST Paid"}, {"prop_custom1", "GST/HST Collected"}, {"prop_custom2", "QST Collected"},
};

// Property column and the company column it copies.
const char* const kBuildingLinks[][2] = {
    {"rentrecid", "rent_rec"},       {"otherrecid", "other_rec"},       {"lmracctid", "lmr_holding"},
    {"rentincomeid", "rent_income"}, {"otherincomeid", "other_income"}, {"bankid", "bankid"},
    {"rentcreditid", "rent_credit"}, {"lmrcreditid", "lmr_credit"},
};
// And the properties of a company Finish made.
const char* const kNewCompanyBuildingLinks[][2] = {{"nsfid", "nsf"},
                                                   {"prop_custom1", "prop_custom1"},
                                                   {"prop_custom2", "prop_custom2"}};

struct WizardAnswers {
    bool integration = true;
    bool currentAccounting = false;
    bool oneCompany = false;
    QString companyName;
};

class WizardFinish : public SessionTest {
protected:
    // The suite's database becomes one of the release before integrated accounting.
    static void useBaseTablesOnly()
    {
        dropDatabase(databaseName());
        createDatabase(databaseName(), false);
        loadBeforeIntegratedAccounting(databaseName());
    }

    void SetUp() override
    {
        SessionTest::SetUp();
        setClientVersion(session, QStringLiteral("3.00.44"));
        m_accounts.emplace(QStringLiteral("Onvarda"), QStringLiteral("ht_test_accounts"));
        ASSERT_TRUE(m_update && *m_accounts);
        m_update.calls().clear();
        m_accounts->calls().clear();
    }

    // Walks the wizard with the answers and presses Finish, answering `confirm` to its question.
    void walk(CUpgradeParent& wizard, const WizardAnswers& answers)
    {
        wizard.show();
        wizard.nextButton()->click();
        auto* page2 = static_cast<CUpgrade21Page2*>(wizard.page(1));
        (answers.integration ? page2->integrationYes : page2->integrationNo)->click();
        (answers.currentAccounting ? page2->accountingYes : page2->accountingNo)->click();
        wizard.nextButton()->click();
        auto* page3 = static_cast<CUpgrade21Page3*>(wizard.page(2));
        if (answers.oneCompany) {
            page3->oneCompany->click();
            page3->companyName->setText(answers.companyName);
        }
        wizard.nextButton()->click();
    }
    int finish(const WizardAnswers& answers, const QString& scriptsFolder = defaultScriptsFolder())
    {
        CUpgradeParent wizard(&session, nullptr, scriptsFolder);
        walk(wizard, answers);
        prompts.answerNext(IDYES);
        wizard.nextButton()->click();
        EXPECT_FALSE(wizard.isVisible());
        return wizard.result();
    }

    QString value(const QString& sql) { return db().value(sql); }
    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const QStringList& row : db().rows(sql))
            out << row.join(QLatin1Char('|'));
        return out;
    }

    // The schema is the client's, as a new installation's first start makes it.
    void expectClientsSchema()
    {
        EXPECT_EQ(QStringLiteral("3.00.44"),
                  value(QStringLiteral("SELECT value FROM options WHERE name='db_version'")));
        const QStringList actual = schemaDescription(db(), databaseName()).split(QLatin1Char('\n'));
        const QStringList expected = checkedInSchemaDescription().split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
            ASSERT_EQ(expected.at(i).toStdString(), actual.at(i).toStdString()) << "line " << i + 1;
        EXPECT_EQ(expected.size(), actual.size());
    }

    // The default accounts were asked for each company once, in order, with the session and 0.
    void expectDefaultAccountsAskedFor(const QStringList& companies)
    {
        QStringList asked;
        for (const RecordedCall& call : m_accounts->calls()) {
            EXPECT_EQ(&session, call.session);
            EXPECT_EQ(0, call.mode);
            asked << QString::number(call.recordId);
        }
        EXPECT_EQ(companies, asked);
    }

    // Company `id` points to its accounts of the link table's names, and each of its properties
    // takes its accounts from it; a company Finish made (`made`) has every default account.
    void expectLinks(const QString& id, bool made = true)
    {
        const auto expectCompanyLink = [&](const char* const(&link)[2]) {
            EXPECT_EQ(QString::fromLatin1(link[1]),
                      value(QStringLiteral("SELECT a.Name FROM companies c JOIN chartofaccounts a ON a.ID=c.%1 AND "
                                           "a.CompanyID=c.ID WHERE c.ID=%2")
                                .arg(QLatin1String(link[0]), id)))
                << link[0];
        };
        for (const auto& link : kCompanyLinks)
            expectCompanyLink(link);
        if (made)
            for (const auto& link : kNewCompanyLinks)
                expectCompanyLink(link);
        const QStringList buildings = column(QStringLiteral("SELECT ID FROM buildings WHERE companyid=%1").arg(id));
        EXPECT_FALSE(buildings.isEmpty());
        const auto expectBuildingLink = [&](const QString& building, const char* const(&link)[2]) {
            const QString account =
                value(QStringLiteral("SELECT %1 FROM buildings WHERE ID=%2").arg(QLatin1String(link[0]), building));
            EXPECT_NE(QStringLiteral("0"), account) << link[0];
            EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM companies WHERE ID=%2").arg(QLatin1String(link[1]), id)),
                      account)
                << link[0] << " of property " << building.toStdString();
        };
        for (const QString& building : buildings) {
            for (const auto& link : kBuildingLinks)
                expectBuildingLink(building, link);
            if (made)
                for (const auto& link : kNewCompanyBuildingLinks)
                    expectBuildingLink(building, link);
        }
    }

    void expectUpdateCalledOnce()
    {
        ASSERT_EQ(1u, m_update.calls().size());
        EXPECT_EQ(&session, m_update.calls().at(0).session);
        EXPECT_EQ(nullptr, m_update.calls().at(0).frame);
    }

    const ht::test::RecordingStandIn m_update{QStringLiteral("Update"), QStringLiteral("ht_test_update")};
    std::optional<ht::test::RecordingStandIn> m_accounts;
};

class WizardOneCompany : public WizardFinish {
public:
    static void SetUpTestSuite()
    {
        WizardFinish::SetUpTestSuite();
        useBaseTablesOnly();
    }
};

TEST_F(WizardOneCompany, MakesTheCompanyOfEveryProperty)
{
    db().exec(QStringLiteral("INSERT INTO buildings (Name) VALUES ('Elm Court'), ('Birchwood Terrace')"));
    EXPECT_EQ(IDOK, finish({true, false, true, QStringLiteral("O'Brien & Sons")}));

    const QStringList texts = prompts.texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(QStringLiteral("Finishing the upgrade deletes these tables with everything in them and makes them "
                             "anew, empty:\n\naccperiods, chartofaccounts, companies, bank_information, customers, "
                             "deposits, employees, expenseentry, extraexpenseentry, generalledger, invoices, jobs, "
                             "payments, payroll_entry, purchaseorders, sales, vendors, messages, appliance_unit, "
                             "appliance_work_order, applicants, appliances\n\nThe database is then brought up to this "
                             "version of Habitrack again. Make a backup of the database first.\n\nDo you want to "
                             "finish the upgrade now?"),
              texts.first());
    EXPECT_EQ(kCongratulations, texts.last());
    EXPECT_EQ(1, texts.count(kCongratulations));

    // The name with its quote is the company's.
    EXPECT_EQ(QStringList{QStringLiteral("O'Brien & Sons")}, column(QStringLiteral("SELECT Name FROM companies")));
    const QString company = value(QStringLiteral("SELECT ID FROM companies"));
    EXPECT_EQ(QStringList({company, company}), column(QStringLiteral("SELECT companyid FROM buildings ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("1"),
              value(QStringLiteral("SELECT value FROM options WHERE name='IntegratedAccounting'")));
    EXPECT_EQ(QStringLiteral("1"), session.options.value(QStringLiteral("IntegratedAccounting")));
    expectClientsSchema();
    expectDefaultAccountsAskedFor({company});
    expectLinks(company);
    expectUpdateCalledOnce();
}

class WizardCompanyPerProperty : public WizardFinish {
public:
    static void SetUpTestSuite()
    {
        WizardFinish::SetUpTestSuite();
        useBaseTablesOnly();
    }
};

TEST_F(WizardCompanyPerProperty, LinksEachPropertyToItsOwnCompany)
{
    // A company's name holds 35 characters: the second is cut, and still linked.
    const QString longName = QStringLiteral("The Residences at Lakeshore and Fifth Avenue East");
    db().exec(
        QStringLiteral("INSERT INTO buildings (Name) VALUES ('Elm Court'), (%1)").arg(QString(ht::sqlText(longName))));
    EXPECT_EQ(IDOK, finish({false, false, false, QString()}));
    EXPECT_EQ(kCongratulations, prompts.texts().last());

    EXPECT_EQ(QStringList({QStringLiteral("Elm Court"), longName.left(35)}),
              column(QStringLiteral("SELECT c.Name FROM buildings b JOIN companies c ON c.ID=b.companyid AND "
                                    "c.BuildingID=b.ID ORDER BY b.ID")));
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM companies")));
    EXPECT_EQ(QStringLiteral("0"),
              value(QStringLiteral("SELECT value FROM options WHERE name='IntegratedAccounting'")));
    expectClientsSchema();
    const QStringList companies = column(QStringLiteral("SELECT ID FROM companies ORDER BY ID"));
    expectDefaultAccountsAskedFor(companies);
    for (const QString& company : companies)
        expectLinks(company);
    expectUpdateCalledOnce();
}

// Finish with the module's own default accounts in place of the stand-in.
class WizardDefaultAccounts : public WizardFinish {
public:
    static void SetUpTestSuite()
    {
        WizardFinish::SetUpTestSuite();
        useBaseTablesOnly();
    }

protected:
    void SetUp() override
    {
        WizardFinish::SetUp();
        m_accounts.reset();
    }
};

TEST_F(WizardDefaultAccounts, GivesEachCompanyTheDefaultChart)
{
    db().exec(QStringLiteral("INSERT INTO buildings (Name) VALUES ('Elm Court'), ('Birchwood Terrace')"));
    EXPECT_EQ(IDOK, finish({false, false, false, QString()}));
    EXPECT_EQ(kCongratulations, prompts.texts().last());

    const QStringList companies = column(QStringLiteral("SELECT ID FROM companies ORDER BY ID"));
    ASSERT_EQ(2, companies.size());
    for (const QString& company : companies) {
        EXPECT_EQ(expectedDefaultAccounts(company.toInt()), storedAccounts(db(), company.toInt()));
        expectLinks(company);
    }
    EXPECT_EQ(QStringLiteral("162"), value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts")));
}

// The first NSF fee of a property whose company Finish made reaches the books: posted by the
// ledger's own posting, on the company's receivables and its NSF charges account.
class WizardNsfFee : public WizardDefaultAccounts {};

TEST_F(WizardNsfFee, PostsToTheCompanysNsfChargesAccount)
{
    db().execAll({QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (1, 'Elm Court')"),
                  QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (70, '101', 1, 7)"),
                  QStringLiteral("INSERT INTO tenantinfo (ID, AptID, MovedIn) VALUES (7, 70, 1)")});
    EXPECT_EQ(IDOK, finish({true, false, false, QString()}));
    ASSERT_EQ(kCongratulations, prompts.texts().last());
    const QString company = value(QStringLiteral("SELECT ID FROM companies"));
    expectLinks(company);

    prompts.clear();
    const ht::BoundExport post(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction);
    ASSERT_TRUE(post);
    TRANSACTION fee;
    fee.TenantID = 7;
    fee.Code = 5;
    fee.system_id = 5;
    fee.Amount = 25.0;
    fee.action = ht::transactions::ACTION_ADD;
    fee.Type = QStringLiteral("None");
    // On the day integration began.
    ASSERT_TRUE(
        fee.date.ParseDateTime(value(QStringLiteral("SELECT value FROM options WHERE name='2.1_upgrade_date'"))));
    fee.Notes = QStringLiteral("NSF fee");
    ASSERT_EQ(1, post(&session, nullptr, &fee));
    // Nothing told: the defaults were there.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ((QStringList{QStringLiteral("Fee Income::NSF Charges|-25.00|%1").arg(company),
                           QStringLiteral("Accounts Receivables|25.00|%1").arg(company)}),
              column(QStringLiteral("SELECT CONCAT_WS('|', a.Name, e.amount, e.CompanyID) FROM expenseentry e JOIN "
                                    "chartofaccounts a ON a.ID = e.chartid WHERE e.recordtype = 10 AND e.recordid = %1 "
                                    "ORDER BY e.amount")
                         .arg(fee.ID)));
    EXPECT_EQ(QStringLiteral("25.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 7")));
}

// Finish moves the ledger's last month's rent transfers to codes of their own: the tenancy keeps
// the credit they gave it.
class WizardLmrCredit : public WizardFinish {};

TEST_F(WizardLmrCredit, TheTenancyKeepsItsCredit)
{
    db().exec(QStringLiteral("INSERT INTO companies (Name) VALUES ('Existing Co')"));
    const QString company = value(QStringLiteral("SELECT LAST_INSERT_ID()"));
    db().execAll(
        {QStringLiteral("INSERT INTO buildings (ID, Name, companyid) VALUES (1, 'Elm Court', %1)").arg(company),
         QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (70, '101', 1, 7)"),
         QStringLiteral("INSERT INTO tenantinfo (ID, AptID, MovedIn, Balance) VALUES (7, 70, 1, 750)"),
         // Last month's rent charged, then part of it used.
         QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, Balance) VALUES (1, 7, 11, "
                        "900, 900), (2, 7, 10, -150, 750)")});
    const QString credit = QStringLiteral("SELECT lmrcredit FROM tenantinfo WHERE ID = 7");
    ASSERT_EQ(QStringLiteral("750.00"), value(credit));

    EXPECT_EQ(IDOK, finish({true, true, false, QString()}));
    ASSERT_EQ(kCongratulations, prompts.texts().last());
    EXPECT_EQ(QStringList({QStringLiteral("1:21"), QStringLiteral("2:20")}),
              column(QStringLiteral("SELECT CONCAT(ID, ':', Code) FROM tenanthistory ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("750.00"), value(credit));
    // The amounts were signed already: they and the balance stay as they were.
    EXPECT_EQ(QStringList({QStringLiteral("1|900.00|900.00"), QStringLiteral("2|-150.00|750.00")}),
              column(QStringLiteral("SELECT CONCAT_WS('|', ID, Amount, Balance) FROM tenanthistory ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("750.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 7")));
}

// The transfer codes Finish makes in place of the ledger's codes 10 and 11 post as the program's own: their
// account slots and system numbers as the start-up upgrade gave them.
class WizardLmrCodes : public WizardFinish {};

TEST_F(WizardLmrCodes, AreTheProgramsOwn)
{
    const QString codes = QStringLiteral("SELECT CONCAT_WS('|', ID, PlusMinus, include_late, deposit, credit_type, "
                                         "debit_type, ledger_id, is_income, system_id) FROM codes WHERE ID IN (10, "
                                         "11) ORDER BY ID");
    const QStringList own = {QStringLiteral("10|-1|-1|0|1|4|0|0|10"), QStringLiteral("11|1|1|0|4|1|0|0|11")};
    ASSERT_EQ(own, column(codes));

    EXPECT_EQ(IDOK, finish({true, true, false, QString()}));
    ASSERT_EQ(kCongratulations, prompts.texts().last());
    EXPECT_EQ(own, column(codes));
}

// On a database of the release before integrated accounting, Finish gives each ledger amount the sign
// of its code, as amounts are kept since: one that takes from the balance becomes negative, one negative
// already stays so, and the balances are counted from the amounts so signed.
class WizardSignedAmounts : public WizardFinish {
public:
    static void SetUpTestSuite()
    {
        WizardFinish::SetUpTestSuite();
        useBaseTablesOnly();
    }
};

TEST_F(WizardSignedAmounts, EachAmountTakesTheSignOfItsCodeOnce)
{
    const struct {
        const char* what;
        int code;
        const char* amount;
        const char* signedAmount;
        const char* balance;
    } rows[] = {
        {"rent", 4, "900", "900.00", "900.00"},
        {"a payment, unsigned", 1, "500", "-500.00", "400.00"},
        {"a payment, signed already", 1, "-150", "-150.00", "250.00"},
        {"a charge taken back", 2, "-20", "-20.00", "230.00"},
        {"a code that leaves the balance alone", 12, "30", "-30.00", "230.00"},
    };
    db().execAll({QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (1, 'Elm Court')"),
                  QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (70, '101', 1, 7)"),
                  QStringLiteral("INSERT INTO tenantinfo (ID, AptID) VALUES (7, 70)"),
                  QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, include_late) VALUES (12, 'Held', 0, 0)")});
    QStringList expected;
    int id = 0;
    for (const auto& row : rows) {
        db().exec(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Code, Amount) VALUES (%1, 7, %2, %3)")
                      .arg(++id)
                      .arg(row.code)
                      .arg(QLatin1String(row.amount)));
        expected << QStringLiteral("%1|%2|%3")
                        .arg(QLatin1String(row.what), QLatin1String(row.signedAmount), QLatin1String(row.balance));
    }
    EXPECT_EQ(IDOK, finish({true, false, true, QStringLiteral("Elm Court Co")}));
    ASSERT_EQ(kCongratulations, prompts.texts().last());

    const QStringList stored =
        column(QStringLiteral("SELECT CONCAT_WS('|', Amount, Balance) FROM tenanthistory ORDER BY ID"));
    ASSERT_EQ(std::size(rows), size_t(stored.size()));
    QStringList actual;
    for (size_t i = 0; i < std::size(rows); ++i)
        actual << QString::fromLatin1(rows[i].what) + QLatin1Char('|') + stored.at(qsizetype(i));
    EXPECT_EQ(expected, actual);
    EXPECT_EQ(QStringLiteral("230.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 7")));
}

// A database the start-up upgrade made, whose office keeps its accounts in the program.
class WizardCurrentAccounting : public WizardFinish {};

TEST_F(WizardCurrentAccounting, KeepsTheAccountsAndRestoresTheSchema)
{
    db().exec(QStringLiteral("INSERT INTO companies (Name) VALUES ('Existing Co')"));
    const QString company = value(QStringLiteral("SELECT LAST_INSERT_ID()"));
    db().exec(QStringLiteral("INSERT INTO chartofaccounts (AccountNumber, Name, Description, AccountType, CompanyID, "
                             "IsActive) VALUES ('1000', 'Bank Account', 'Bank Account', 3, %1, 1), ('5555', "
                             "'Old Expense', 'Kept', 7, %1, 1)")
                  .arg(company));
    db().exec(QStringLiteral("INSERT INTO buildings (Name, companyid, vacancylossid) VALUES ('Elm Court', %1, 42)")
                  .arg(company));

    EXPECT_EQ(IDOK, finish({true, true, false, QString()}));
    const QStringList texts = prompts.texts();
    EXPECT_EQ(QStringLiteral("Finishing the upgrade deletes these tables with everything in them and makes them "
                             "anew, empty:\n\nemployees, payroll_entry, messages, appliance_unit, "
                             "appliance_work_order, applicants, appliances\n\nThe database is then brought up to this "
                             "version of Habitrack again. Make a backup of the database first.\n\nDo you want to "
                             "finish the upgrade now?"),
              texts.first());
    EXPECT_EQ(kCongratulations, texts.last());

    // The replaced tables are made anew as the client has them, not as an older release had them,
    // and the columns the scripts drop of the older release keep the values they hold today.
    expectClientsSchema();
    EXPECT_EQ(QStringLiteral("42"), value(QStringLiteral("SELECT vacancylossid FROM buildings")));
    EXPECT_EQ(QStringList{QStringLiteral("Existing Co")}, column(QStringLiteral("SELECT Name FROM companies")));
    expectDefaultAccountsAskedFor({company});
    // The bank account it had stays the one linked; the account of its own stays.
    EXPECT_EQ(QStringLiteral("1|Bank Account"),
              column(QStringLiteral("SELECT COUNT(*), MIN(Description) FROM chartofaccounts WHERE CompanyID=%1 AND "
                                    "Name='Bank Account'")
                         .arg(company))
                  .join(QLatin1Char('|')));
    EXPECT_EQ(QStringLiteral("Kept"),
              value(QStringLiteral("SELECT Description FROM chartofaccounts WHERE AccountNumber='5555'")));
    expectLinks(company, false);
    expectUpdateCalledOnce();
}

class WizardUpdateNotInstalled : public WizardFinish {};

TEST_F(WizardUpdateNotInstalled, FinishesAndSaysTheUpdatesWereNotRun)
{
    ht::test::setModuleStandIn(QStringLiteral("Update"), QStringLiteral("ht_test_accounts"));
    db().exec(QStringLiteral("INSERT INTO companies (Name) VALUES ('Existing Co')"));
    db().exec(QStringLiteral("INSERT INTO buildings (Name, companyid) VALUES ('Elm Court', LAST_INSERT_ID())"));

    EXPECT_EQ(IDOK, finish({true, true, false, QString()}));
    const QStringList texts = prompts.texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(QStringList({QStringLiteral("Cannot load function UpdateAll"), kCongratulations}),
              texts.mid(texts.size() - 2));
    EXPECT_TRUE(m_update.calls().empty());
}

class WizardFailure : public WizardFinish {};

TEST_F(WizardFailure, StopsAtTheFailingStatementWithoutCongratulating)
{
    ScratchScripts scripts;
    scripts.write(QStringLiteral("#101"), QStringLiteral("CREATE TABLE wizard_before (id int);\n"));
    scripts.write(QStringLiteral("#102"),
                  QStringLiteral("DROP TABLE IF EXISTS wizard_gone;\nINSERT INTO "
                                 "wizard_missing VALUES (1);\nCREATE TABLE wizard_after (id "
                                 "int);\n"));
    CUpgradeParent wizard(&session, nullptr, scripts.folder());
    walk(wizard, {true, true, false, QString()});

    // No to the question: nothing runs, and the wizard stays.
    prompts.answerNext(IDNO);
    wizard.nextButton()->click();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(QStringLiteral("0"),
              value(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                   "table_schema=DATABASE() AND table_name='wizard_before'")));
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().first().contains(QStringLiteral("\n\nwizard_gone\n\n")));

    prompts.clear();
    prompts.answerNext(IDYES);
    wizard.nextButton()->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(ht::Dialog::IDCANCEL, wizard.result());
    EXPECT_EQ(QStringList({prompts.texts().value(0),
                           QStringLiteral("The upgrade stopped at this statement, and nothing after it was done:\n\n"
                                          "INSERT INTO wizard_missing VALUES (1)\n\nThe database answered: Table "
                                          "'%1.wizard_missing' doesn't exist (error 1146)")
                               .arg(databaseName())}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("wizard_before"),
              column(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema=DATABASE() "
                                    "AND table_name LIKE 'wizard%'"))
                  .join(QLatin1Char(',')));
    EXPECT_EQ(QStringLiteral("0"),
              value(QStringLiteral("SELECT COUNT(*) FROM options WHERE name='IntegratedAccounting'")));
    EXPECT_TRUE(m_update.calls().empty());
    EXPECT_TRUE(m_accounts->calls().empty());
}

// A Finish that stopped after a script dropped a table makes it anew, at the
// next Finish, as the office had it before the first: its columns and its
// triggers, though the table was gone when that Finish began.
class WizardResumeAfterADrop : public WizardFinish {};

TEST_F(WizardResumeAfterADrop, MakesTheDroppedTableAsItWas)
{
    db().execAll({QStringLiteral("CREATE TABLE wizard_kept (id int, note varchar(20))"),
                  QStringLiteral("CREATE TRIGGER wizard_kept_note BEFORE INSERT ON wizard_kept FOR EACH ROW "
                                 "SET NEW.note = 'made'")});
    ScratchScripts scripts;
    scripts.write(QStringLiteral("#101"),
                  QStringLiteral("DROP TABLE IF EXISTS wizard_kept;\nINSERT INTO "
                                 "wizard_missing VALUES (1);\nCREATE TABLE wizard_kept (id "
                                 "int);\n"));
    scripts.write(QStringLiteral("#102"), QStringLiteral("CREATE TABLE wizard_after (id int);\n"));
    const QString kept = QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                        "table_schema=DATABASE() AND table_name='wizard_kept'");

    EXPECT_EQ(ht::Dialog::IDCANCEL, finish({true, true, false, QString()}, scripts.folder()));
    EXPECT_TRUE(prompts.texts().last().contains(QStringLiteral("INSERT INTO wizard_missing VALUES (1)")));
    EXPECT_EQ(QStringLiteral("0"), value(kept));

    db().exec(QStringLiteral("CREATE TABLE wizard_missing (id int)"));
    prompts.clear();
    EXPECT_EQ(IDOK, finish({true, true, false, QString()}, scripts.folder()));
    EXPECT_EQ(kCongratulations, prompts.texts().last());
    EXPECT_EQ(QStringLiteral("id|note"),
              column(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                    "table_schema=DATABASE() AND table_name='wizard_kept' ORDER BY ordinal_position"))
                  .join(QLatin1Char('|')));
    db().exec(QStringLiteral("INSERT INTO wizard_kept (id) VALUES (1)"));
    EXPECT_EQ(QStringLiteral("made"), value(QStringLiteral("SELECT note FROM wizard_kept")));
}

// A Finish that stopped halfway through the scripts goes on, at the next
// Finish, with the statement that stopped it: what ran before never runs
// again, so the ledger's codes 10 and 11 move to 20 and 21 once and rows
// posted under the new 10 and 11 meanwhile keep them.
class WizardResume : public WizardFinish {
public:
    static void SetUpTestSuite()
    {
        WizardFinish::SetUpTestSuite();
        useBaseTablesOnly();
    }
};

TEST_F(WizardResume, GoesOnWhereTheStoppedFinishLeftOff)
{
    db().execAll({
        QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (1, 'Elm Court')"),
        QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (70, '101', 1, 7)"),
        QStringLiteral("INSERT INTO tenantinfo (ID, AptID) VALUES (7, 70)"),
        QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus) VALUES (10, 'Old Ten', 1), (11, 'Old Eleven', -1)"),
        QStringLiteral("INSERT INTO chargelist (ID, Name) VALUES (1, 'Parking')"),
        // Two charges of one type for one tenant: the charge names cannot take their unique key.
        QStringLiteral("INSERT INTO chargetenant (ID, TenantID, ChargeID, Amount) VALUES (1, 7, 1, 30), (2, 7, 1, 25)"),
        QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, code, amount) VALUES (1, 7, 10, 5), (2, 7, 11, 6), "
                       "(3, 7, 1, 7)"),
    });
    const QString codes = QStringLiteral("SELECT CONCAT(ID, ':', code) FROM tenanthistory ORDER BY ID");
    const QString stopped = QStringLiteral("The upgrade stopped at this statement, and nothing after it was done:\n\n"
                                           "CREATE UNIQUE INDEX IF NOT EXISTS name_tenant ON chargetenant (name, "
                                           "tenantid)\n\nThe database answered: Duplicate entry 'Parking-7' for key "
                                           "'name_tenant' (error 1062)");

    EXPECT_EQ(ht::Dialog::IDCANCEL, finish({true, false, false, QString()}));
    EXPECT_EQ(stopped, prompts.texts().last());
    EXPECT_EQ(QStringList({QStringLiteral("1:20"), QStringLiteral("2:21"), QStringLiteral("3:1")}), column(codes));

    // Posted under the new codes while the upgrade stands halfway.
    db().exec(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, code, amount) VALUES (4, 7, 10, 8), "
                             "(5, 7, 11, 9)"));
    const QStringList between = {QStringLiteral("1:20"), QStringLiteral("2:21"), QStringLiteral("3:1"),
                                 QStringLiteral("4:10"), QStringLiteral("5:11")};
    // Again with the duplicate still there: the same stop, and nothing moved twice.
    prompts.clear();
    EXPECT_EQ(ht::Dialog::IDCANCEL, finish({true, false, false, QString()}));
    EXPECT_EQ(stopped, prompts.texts().last());
    EXPECT_EQ(between, column(codes));

    // The office takes the second charge away, and Finish completes.
    db().exec(QStringLiteral("DELETE FROM chargetenant WHERE ID = 2"));
    prompts.clear();
    EXPECT_EQ(IDOK, finish({true, false, false, QString()}));
    EXPECT_EQ(kCongratulations, prompts.texts().last());
    EXPECT_EQ(between, column(codes));
    EXPECT_EQ(QStringList({QStringLiteral("20:Old Ten"), QStringLiteral("21:Old Eleven")}),
              column(QStringLiteral("SELECT CONCAT(ID, ':', Name) FROM codes WHERE ID IN (20, 21) ORDER BY ID")));
    expectClientsSchema();
}

// A database of the release before integrated accounting that the start-up upgrade brought up to date at
// its first start, before the wizard: Finish makes the accounting tables anew in their older form, the
// steps that are done define them again as this version has them, and no step's data statement runs a
// second time.
class WizardAfterTheStartupUpgrade : public WizardFinish {
public:
    static void SetUpTestSuite()
    {
        WizardFinish::SetUpTestSuite();
        useBaseTablesOnly();
    }

protected:
    // The lines of the schema description that describe `tables`: each table, its columns, keys and triggers.
    static QStringList describing(const QString& description, const QStringList& tables)
    {
        QStringList lines;
        for (const QString& line : description.split(QLatin1Char('\n'))) {
            const QStringList words = line.split(QLatin1Char(' '));
            QString table = words.value(1).section(QLatin1Char('.'), 0, 0);
            if (words.value(0) == QLatin1String("trigger"))
                table = words.value(words.indexOf(QStringLiteral("on")) + 1);
            if (tables.contains(table))
                lines << line;
        }
        return lines;
    }
};

TEST_F(WizardAfterTheStartupUpgrade, DefinesTheNewTablesAgainAndRunsNoDataStatementTwice)
{
    // The step of 2.08.43 gives each user who has right 36 right 69.
    db().execAll({QStringLiteral("INSERT INTO permissions (UserName, FunctionID) VALUES ('clerk', 36)"),
                  QStringLiteral("INSERT INTO buildings (Name) VALUES ('Elm Court')")});
    ASSERT_EQ(UpgradeOutcome::Completed, runStartupUpgrade(session));
    const QString granted = QStringLiteral("SELECT COUNT(*) FROM permissions WHERE FunctionID = 69");
    ASSERT_EQ(QStringLiteral("1"), value(granted));
    const QString yukon = QStringLiteral("SELECT COUNT(*) FROM provinces WHERE ShortForm = 'YK'");
    const QString yukonBefore = value(yukon);

    EXPECT_EQ(IDOK, finish({true, false, true, QStringLiteral("Cedar Rentals")}));
    EXPECT_EQ(kCongratulations, prompts.texts().last());

    EXPECT_EQ(QStringLiteral("1"), value(granted));
    EXPECT_EQ(yukonBefore, value(yukon));
    const QStringList tables = *UpgradeFinish(session).replacedTables(UPGRADE_CHOICES{false, true, true, {}});
    ASSERT_EQ(22, tables.size());
    EXPECT_EQ(describing(checkedInSchemaDescription(), tables),
              describing(schemaDescription(db(), databaseName()), tables));
    expectLinks(value(QStringLiteral("SELECT ID FROM companies")));
}

// A Finish that stopped after the scripts (here at the default accounts)
// runs none of them again at the next Finish, and makes no second
// company: rows posted under the new codes 10 and 11 meanwhile keep them.
class WizardResumeLate : public WizardResume {};

TEST_F(WizardResumeLate, AStopAfterTheScriptsRunsThemNoMore)
{
    db().execAll({
        QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (1, 'Elm Court')"),
        QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus) VALUES (10, 'Old Ten', 1), (11, 'Old Eleven', -1)"),
        QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (70, '101', 1, 7)"),
        QStringLiteral("INSERT INTO tenantinfo (ID, AptID) VALUES (7, 70)"),
        QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, code, amount) VALUES (1, 7, 10, 5), (2, 7, 11, 6)"),
    });
    const QString codes = QStringLiteral("SELECT CONCAT(ID, ':', code) FROM tenanthistory ORDER BY ID");
    // Without the module that makes the default accounts, Finish stops after the schema is brought up to date.
    ht::test::setModuleStandIn(QStringLiteral("Onvarda"), QStringLiteral("ht_test_update"));
    EXPECT_EQ(ht::Dialog::IDCANCEL, finish({false, false, false, QString()}));
    EXPECT_FALSE(prompts.texts().contains(kCongratulations));
    EXPECT_EQ(QStringList({QStringLiteral("1:20"), QStringLiteral("2:21")}), column(codes));

    // Posted, with the balance, while the upgrade stands halfway.
    db().exec(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, code, amount) VALUES (3, 7, 10, 8), "
                             "(4, 7, 11, 9)"));
    db().exec(QStringLiteral("UPDATE tenantinfo SET Balance = Balance + 17 WHERE ID = 7"));
    ht::test::setModuleStandIn(QStringLiteral("Onvarda"), QString());
    prompts.clear();
    EXPECT_EQ(IDOK, finish({false, false, false, QString()}));
    EXPECT_EQ(kCongratulations, prompts.texts().last());
    EXPECT_EQ(QStringList(
                  {QStringLiteral("1:20"), QStringLiteral("2:21"), QStringLiteral("3:10"), QStringLiteral("4:11")}),
              column(codes));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM companies")));
}

// Default accounts that cannot be made stop Finish before the links: no
// company or property is left pointing to account 0. One suite per way, each
// on a database of its own.
class WizardAccountsNotMade : public WizardFinish {
protected:
    // Finish with Onvarda's export taken from `standIn` (empty: its own) and
    // `trigger` run first; the user is last told `told`.
    void expectStopBeforeTheLinks(const QString& standIn, const QString& trigger, const QString& told)
    {
        db().exec(QStringLiteral("INSERT INTO companies (Name) VALUES ('Existing Co')"));
        const QString company = value(QStringLiteral("SELECT LAST_INSERT_ID()"));
        db().exec(QStringLiteral("INSERT INTO buildings (Name, companyid) VALUES ('Elm Court', %1)").arg(company));
        if (!trigger.isEmpty())
            db().exec(trigger);
        ht::test::setModuleStandIn(QStringLiteral("Onvarda"), standIn);
        const QString links = QStringLiteral("SELECT CONCAT_WS('|', c.BankID, c.rent_rec, b.rentrecid, 'end') FROM "
                                             "companies c JOIN buildings b ON b.companyid = c.ID");
        const QString linksBefore = value(links);

        EXPECT_EQ(ht::Dialog::IDCANCEL, finish({true, true, false, QString()}));
        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_FALSE(prompts.texts().contains(kCongratulations));
        EXPECT_EQ(told.contains(QLatin1String("%1")) ? told.arg(company) : told, prompts.texts().last());
        // The links were never written.
        EXPECT_EQ(linksBefore, value(links));
        EXPECT_TRUE(m_update.calls().empty());
    }
};

class WizardAccountsNotInstalled : public WizardAccountsNotMade {};

TEST_F(WizardAccountsNotInstalled, StopsAndSaysSo)
{
    expectStopBeforeTheLinks(QStringLiteral("ht_test_update"), QString(),
                             QStringLiteral("Cannot load function CreateDefaultAccounts"));
}

class WizardAccountsRefused : public WizardAccountsNotMade {};

TEST_F(WizardAccountsRefused, StopsAndNamesTheCompany)
{
    expectStopBeforeTheLinks(QString(),
                             QStringLiteral(
                                 "CREATE TRIGGER wizard_refuse BEFORE INSERT ON chartofaccounts FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"),
                             QStringLiteral("The upgrade stopped because the default accounts of company %1 could not "
                                            "be made, and nothing after it was done."));
}

}  // namespace
}  // namespace ht::onvarda::test
