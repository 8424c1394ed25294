// Storing an employee on the test server: the employee row, its bank row
// enciphered under the bank password and its property split, in one
// transaction (a statement made to fail leaves the database as it was and a
// new employee new); a duplicate key told apart from any other failure.

#include "core/crypto/bank_field_cipher.h"
#include "core/db/dbperm.h"
#include "core/people/employee.h"
#include "modules/Payroll/employee/employee_save.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

namespace {

// Saves employees through EmployeeSave on a test database and reads the tables back to see what
// was really stored. SetUp leaves employee 7 with one bank row and a split of 100 on building 4,
// beside a second bank row that shares the id 7 under another person_type. The tests pass a bank
// record, a password, a flag and a split to the save, then compare its outcome with the rows.
// Failures are injected with failOn or a trigger just before the save, and must be lifted again
// before a retry can succeed.
const QString kSaveBankPassword = QStringLiteral("open sesame");

class EmployeeSaveTest : public ht::test::SqlSessionTest {
protected:
    // The trigger is dropped before the rows are inserted: one left behind by a run that stopped
    // early would refuse the insert of employee 7 with a duplicate key error.
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        // Bank rows 70 and 71 have the same account_id and differ in person_type, 3 and 2, so a
        // save that replaced rows by account_id alone would be noticed. Their texts are seeded
        // unenciphered, so bankRows fits only after a save has replaced row 70.
        for (const char* statement :
             {"DROP TRIGGER IF EXISTS test_duplicate_employee", "DELETE FROM employees",
              "DELETE FROM bank_information", "DELETE FROM employee_building_split",
              "INSERT INTO employees (id, name, first_name, sin, companyid, active) VALUES (7, 'Dunn', 'Ann', "
              "'046454286', 2, 1)",
              "INSERT INTO bank_information (ID, name, institution, branch, account, person_type, account_id) VALUES "
              "(70, 'Ann Dunn', '001', '00011', '1234567', 3, 7), (71, 'Acme', '002', '00022', '7654321', 2, 7)",
              "INSERT INTO employee_building_split (employee_id, buildingid, percent) VALUES (7, 4, 100)"})
            sql(QString::fromUtf8(statement));
    }
    void TearDown() override
    {
        // Needs the session, so it runs before the base class is torn down. IF EXISTS covers the
        // tests that never create the trigger.
        sql(QStringLiteral("DROP TRIGGER IF EXISTS test_duplicate_employee"));
        SqlSessionTest::TearDown();
    }

    // Loads a complete row, so a test can change one field and save the rest as it was read. A
    // failed load is recorded as a test failure but does not stop the caller.
    EMPLOYEE stored(int id)
    {
        EMPLOYEE employee;
        employee.SetDB(&session);
        employee.PutID(id);
        EXPECT_TRUE(CDBItem::GetItem(&employee));
        return employee;
    }
    // The id 0 lets the save write the row, in contrast to the -2 of a bank record never opened.
    // The apostrophe in the name has to survive the SQL.
    static BANKINFO bank(const QString& institution, const QString& branch, const QString& account)
    {
        BANKINFO info;
        info.id = 0;
        info.name = QStringLiteral("Ann O'Dunn");
        info.institution = institution;
        info.branch = branch;
        info.account = account;
        return info;
    }
    // name, institution, branch, account of the employee's bank rows, opened under the password.
    std::vector<QStringList> bankRows(int employeeId)
    {
        const CBankFieldCipher cipher(session, kSaveBankPassword);
        std::vector<QStringList> opened;
        // The query has no ORDER BY, which is enough while an employee has one bank row, as the
        // expected lists do.
        for (const QStringList& row : rows(QStringLiteral("SELECT name, institution, branch, account FROM "
                                                          "bank_information WHERE person_type = 3 AND account_id = %1")
                                               .arg(employeeId))) {
            QStringList texts;
            for (int i = 0; i < 4; ++i) {
                // The "v2:" prefix is what shows that the column was enciphered. Plain text fails
                // here before it is compared, even if it would read correctly.
                EXPECT_TRUE(row.value(i).startsWith(QStringLiteral("v2:"))) << row.value(i).toStdString();
                texts << cipher.decipher(row.value(i)).text;
            }
            opened.push_back(texts);
        }
        return opened;
    }
    // Gives each row as "building:percent", for example "4:40.00", in building order, so the
    // result does not depend on the order in which the rows were inserted.
    QStringList split(int employeeId)
    {
        QStringList texts;
        for (const QStringList& row : rows(QStringLiteral("SELECT CONCAT(buildingid, ':', percent) FROM "
                                                          "employee_building_split WHERE employee_id = %1 ORDER BY "
                                                          "buildingid")
                                               .arg(employeeId)))
            texts << row.value(0);
        return texts;
    }
    // Reads whole rows of the three tables a save touches, each table sorted by its key, so that
    // two snapshots are equal exactly when no row or column changed between them.
    std::vector<QStringList> snapshot()
    {
        std::vector<QStringList> all;
        for (const char* query : {"SELECT * FROM employees ORDER BY id", "SELECT * FROM bank_information ORDER BY ID",
                                  "SELECT * FROM employee_building_split ORDER BY employee_id, buildingid"})
            for (QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }
};

TEST_F(EmployeeSaveTest, ANewEmployeeIsStoredWithItsBankRowAndSplit)
{
    EMPLOYEE employee;
    // An id of -1 marks an employee that has no row yet; the save replaces it with the id of the
    // inserted row.
    employee.PutID(-1);
    employee.name = QStringLiteral("O'Neil");
    employee.first_name = QStringLiteral("Pat");
    employee.companyid = 2;
    // The quote in the institution tests the escaping. The split is given out of order and with
    // 40.004, which comes back as "4:40.00" ahead of "5:60.00".
    const auto result = EmployeeSave(session).save(employee, bank(QStringLiteral("0'3"), QStringLiteral("00033"),
                                                                  QStringLiteral("0012345")),
                                                   kSaveBankPassword, true, {{5, 60.0}, {4, 40.004}});
    ASSERT_EQ(EmployeeSave::Outcome::Saved, result.outcome);
    // Asserted rather than expected, because the queries below are built from this id.
    ASSERT_GT(employee.GetID(), 7);
    EXPECT_EQ(QStringLiteral("O'Neil,Pat,2"),
              value(QStringLiteral("SELECT CONCAT_WS(',', name, first_name, companyid) FROM employees WHERE id = %1")
                        .arg(employee.GetID())));
    EXPECT_EQ((std::vector<QStringList>{{QStringLiteral("Ann O'Dunn"), QStringLiteral("0'3"), QStringLiteral("00033"),
                                         QStringLiteral("0012345")}}),
              bankRows(employee.GetID()));
    EXPECT_EQ((QStringList{QStringLiteral("4:40.00"), QStringLiteral("5:60.00")}), split(employee.GetID()));
}

TEST_F(EmployeeSaveTest, AnExistingEmployeesBankRowAndSplitAreReplaced)
{
    EMPLOYEE employee = stored(7);
    employee.city = QStringLiteral("Kingston");
    const auto result = EmployeeSave(session).save(
        employee, bank(QStringLiteral("004"), QStringLiteral("00044"), QStringLiteral("0012345")), kSaveBankPassword, true,
        {{6, 100.0}});
    ASSERT_EQ(EmployeeSave::Outcome::Saved, result.outcome);
    EXPECT_EQ(QStringLiteral("Kingston"), value("SELECT city FROM employees WHERE id = 7"));
    EXPECT_EQ((std::vector<QStringList>{{QStringLiteral("Ann O'Dunn"), QStringLiteral("004"), QStringLiteral("00044"),
                                         QStringLiteral("0012345")}}),
              bankRows(7));
    // The vendor's row of the same id stays.
    EXPECT_EQ(QStringLiteral("7654321"), value("SELECT account FROM bank_information WHERE ID = 71"));
    EXPECT_EQ(QStringList{QStringLiteral("6:100.00")}, split(7));
    // An empty split clears the rows.
    ASSERT_EQ(EmployeeSave::Outcome::Saved, EmployeeSave(session).save(employee, BANKINFO{}, kSaveBankPassword, true, {}).outcome);
    // With the flag true the empty list is taken at its word and 6:100.00 is removed. With the
    // flag false, as in the next test, the list is ignored.
    EXPECT_TRUE(split(7).isEmpty());
}

TEST_F(EmployeeSaveTest, ABankRowNeverOpenedAndASplitNeverLoadedStayAsTheyAre)
{
    EMPLOYEE employee = stored(7);
    BANKINFO untouched;
    // The id -2 says the bank record was never opened, so the save has to leave the stored row
    // alone. That is why an empty password will do here.
    untouched.id = -2;
    const auto before = rows("SELECT * FROM bank_information ORDER BY ID");
    ASSERT_EQ(EmployeeSave::Outcome::Saved,
              EmployeeSave(session).save(employee, untouched, QString(), false, {{6, 100.0}}).outcome);
    EXPECT_EQ(before, rows("SELECT * FROM bank_information ORDER BY ID"));
    // The list passed in names building 6, yet building 4 stays, because the flag was false.
    EXPECT_EQ(QStringList{QStringLiteral("4:100.00")}, split(7));
}

// Each statement of the save made to fail: nothing changes, the server's text
// comes back, and the retry stores it all.
TEST_F(EmployeeSaveTest, AFailingStatementLeavesTheDatabaseAsItWas)
{
    // The bank row and the split are replaced by a DELETE and an INSERT. When the INSERT fails,
    // the old row survives only if the DELETE is undone with it.
    const std::pair<const char*, const char*> failures[] = {
        {"employees", "UPDATE"},
        {"bank_information", "DELETE"},
        {"bank_information", "INSERT"},
        {"employee_building_split", "DELETE"},
        {"employee_building_split", "INSERT"},
    };
    for (const auto& [table, event] : failures) {
        SCOPED_TRACE(std::string(table) + " " + event);
        const auto before = snapshot();
        EMPLOYEE employee = stored(7);
        employee.city = QStringLiteral("Kingston");
        const BANKINFO account = bank(QStringLiteral("004"), QStringLiteral("00044"), QStringLiteral("0012345"));
        // Set after the employee is loaded and just before the save, and cleared straight after
        // it, so that each round meets one failure and the next starts from the same rows.
        failOn(QLatin1String(table), QLatin1String(event));
        const auto result = EmployeeSave(session).save(employee, account, kSaveBankPassword, true, {{6, 100.0}});
        clearFailures();
        EXPECT_EQ(EmployeeSave::Outcome::Failed, result.outcome);
        EXPECT_TRUE(result.serverError.contains(QStringLiteral("refused by the test"))) << result.serverError.toStdString();
        EXPECT_EQ(before, snapshot());
    }
    // A new employee whose split fails stays new: the retry inserts it once.
    EMPLOYEE employee;
    employee.PutID(-1);
    employee.name = QStringLiteral("Reid");
    employee.first_name = QStringLiteral("Lou");
    failOn(QStringLiteral("employee_building_split"), QStringLiteral("INSERT"));
    EXPECT_EQ(EmployeeSave::Outcome::Failed, EmployeeSave(session).save(employee, BANKINFO{}, kSaveBankPassword, true, {{6, 100.0}}).outcome);
    clearFailures();
    // The insert into employees had succeeded before it was undone. If the object kept that id,
    // the retry would update a row that does not exist instead of inserting one.
    EXPECT_EQ(-1, employee.GetID());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM employees WHERE name = 'Reid'"));
    ASSERT_EQ(EmployeeSave::Outcome::Saved,
              EmployeeSave(session).save(employee, BANKINFO{}, kSaveBankPassword, true, {{6, 100.0}}).outcome);
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM employees WHERE name = 'Reid'"));
    EXPECT_EQ(QStringList{QStringLiteral("6:100.00")}, split(employee.GetID()));
}

TEST_F(EmployeeSaveTest, OnlyADuplicateKeyIsADuplicate)
{
    // Raises error 1062 itself, so the duplicate outcome is tested without a second employee or a
    // unique index that has to match.
    sql(QStringLiteral("CREATE TRIGGER test_duplicate_employee BEFORE INSERT ON employees FOR EACH ROW SIGNAL SQLSTATE "
                       "'23000' SET MYSQL_ERRNO = 1062, MESSAGE_TEXT = 'Duplicate entry for key sin'"));
    EMPLOYEE employee;
    employee.PutID(-1);
    employee.name = QStringLiteral("Reid");
    employee.first_name = QStringLiteral("Lou");
    EXPECT_EQ(EmployeeSave::Outcome::Duplicate,
              EmployeeSave(session).save(employee, BANKINFO{}, kSaveBankPassword, false, {}).outcome);
    EXPECT_EQ(-1, employee.GetID());
    // The trigger goes before failOn is set on the same INSERT. The statement then fails for
    // another reason, and the outcome has to be Failed instead of Duplicate.
    sql(QStringLiteral("DROP TRIGGER test_duplicate_employee"));
    failOn(QStringLiteral("employees"), QStringLiteral("INSERT"));
    EXPECT_EQ(EmployeeSave::Outcome::Failed,
              EmployeeSave(session).save(employee, BANKINFO{}, kSaveBankPassword, false, {}).outcome);
}

}  // namespace
