// The default chart of accounts through the module's export, bound by name as
// its callers bind it: every account of the list with its number, name,
// description and type for the company, sub-accounts under their parents; a
// company that has some of the accounts gets the others, and a second call
// writes nothing; an account that cannot be written leaves none written.

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/modules/module_export.h"
#include "core/records/sql_values.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "modules/Onvarda/tests/onvarda_test_support.h"
#include "tests/support/loaded_module.h"
#include "tests/support/session_test.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace ht::onvarda::test {
namespace {

using ht::test::SessionTest;

class DefaultAccounts : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().execAll({QStringLiteral("DELETE FROM chartofaccounts"), QStringLiteral("DELETE FROM bank_information")});
        m_onvarda.emplace(QStringLiteral("Onvarda"));
        m_create = m_onvarda->get(kCreateDefaultAccounts);
        ASSERT_TRUE(m_create);
    }
    void TearDown() override
    {
        m_onvarda.reset();
        SessionTest::TearDown();
    }

    void create(int company) { m_create(&session, nullptr, company, 0); }

    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const QStringList& row : db().rows(sql))
            out << row.value(0);
        return out;
    }

    std::optional<ht::test::LoadedModule> m_onvarda;
    CreateDefaultAccountsFn m_create = nullptr;
};

TEST_F(DefaultAccounts, WritesTheListForTheCompany)
{
    create(7);
    EXPECT_EQ(expectedDefaultAccounts(7), storedAccounts(db(), 7));
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts WHERE CompanyID <> 7")));

    // Each sub-account's parent is an account of the company written before it,
    // whose number and name are those in front of the last "::".
    EXPECT_EQ(QStringLiteral("31"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts WHERE AccountNumber LIKE '%::%'")));
    EXPECT_EQ(QStringList(),
              column(QStringLiteral(
                  "SELECT child.AccountNumber FROM chartofaccounts child LEFT JOIN chartofaccounts parent "
                  "ON parent.CompanyID = child.CompanyID AND parent.ID < child.ID "
                  "AND child.AccountNumber = CONCAT(parent.AccountNumber, '::', "
                  "SUBSTRING_INDEX(child.AccountNumber, '::', -1)) "
                  "AND child.Name = CONCAT(parent.Name, '::', SUBSTRING_INDEX(child.Name, '::', -1)) "
                  "WHERE child.AccountNumber LIKE '%::%' AND parent.ID IS NULL")));
}

TEST_F(DefaultAccounts, KeepsTheAccountsTheCompanyHasAndWritesNoneTwice)
{
    // When all companies share one chart, the accounts are company 0's.
    const struct {
        const char* name;
        const char* globalAccounting;
        int storedCompany;
    } cases[] = {
        {"own chart", "0", 7},
        {"shared chart", "1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DELETE FROM chartofaccounts"));
        db().exec(QStringLiteral("INSERT INTO chartofaccounts (AccountNumber, Name, Description, AccountType, "
                                 "CompanyID, IsActive) VALUES ('4200', 'Sales', 'Kept', 9, %1, 0)")
                      .arg(c.storedCompany));
        session.options.insert(QStringLiteral("GlobalAccounting"), QString::fromLatin1(c.globalAccounting));

        create(7);
        QStringList expected = expectedDefaultAccounts(c.storedCompany);
        expected.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("4200|")); });
        expected.prepend(QStringLiteral("4200|Sales|Kept|9|%1|0|0|0|0|0|0.00").arg(c.storedCompany));
        EXPECT_EQ(expected, storedAccounts(db(), c.storedCompany));

        const QStringList ids = column(QStringLiteral("SELECT ID FROM chartofaccounts ORDER BY ID"));
        create(7);
        EXPECT_EQ(ids, column(QStringLiteral("SELECT ID FROM chartofaccounts ORDER BY ID")));
        EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
    }
}

TEST_F(DefaultAccounts, AnAccountThatFailsLeavesNoneWritten)
{
    recordProblemReports();
    db().exec(QStringLiteral("CREATE TRIGGER default_accounts_refuse_40th BEFORE INSERT ON chartofaccounts FOR EACH "
                             "ROW BEGIN SET @default_accounts_inserts = IFNULL(@default_accounts_inserts, 0) + 1; "
                             "IF @default_accounts_inserts = 40 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                             "'refused'; END IF; END"));
    create(7);
    db().exec(QStringLiteral("DROP TRIGGER default_accounts_refuse_40th"));
    // The trigger counts on the session's own connection.
    CResultSet inserts = session.MakeResultSet(QStringLiteral("SELECT @default_accounts_inserts AS inserts"));
    EXPECT_EQ(40, inserts.GetNextRow()("inserts").intVal());
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts")));
    EXPECT_EQ(1, problemReports().size());

    // Nothing of the failed call stays open on the session.
    create(7);
    EXPECT_EQ(expectedDefaultAccounts(7), storedAccounts(db(), 7));
}

}  // namespace
}  // namespace ht::onvarda::test
