/*
 * Runs the employee record against a small set of employees, payroll entries and T4 slips that the
 * fixture stores before each test. Lists are made from a prototype holding a restriction map,
 * while single employees are read through a subclass that selects by ID alone. The tests cover the
 * company and activity filters, the figures a load gathers from the payroll tables, the company
 * number written under shared accounting, and the refusal to delete an employee who has pay
 * entries.
 */
#include "core/people/employee.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Its own row by ID: the list is not narrowed to it.
class EMPLOYEE_BY_ID : public EMPLOYEE {
    HT_RECORD(EMPLOYEE_BY_ID, "Employees")
protected:
    // Replaces the list's restriction instead of adding to it, so a row is found whatever its
    // company or activity.
    ht::SqlFragment GetRestrictionsString() override { return whereId(); }
};

HT_IMPLEMENT_RECORD(EMPLOYEE_BY_ID, EMPLOYEE)

class EmployeeTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Company 4 has one active and one former employee, company 0 holds the shared one and
        // company 5 is there to be filtered out. The names sort as ids 2, 4, 3, 1, so name order
        // and ID order cannot be confused.
        db().execAll({QStringLiteral("DELETE FROM employees"), QStringLiteral("DELETE FROM payroll_entry"),
                      QStringLiteral("DELETE FROM t4_slips"),
                      QStringLiteral("INSERT INTO employees (id, name, first_name, companyid, active) VALUES "
                                     "(1, 'Dunn', 'Ann', 4, 1), (2, 'Abbot', 'Bo', 4, 0), (3, 'Cole', 'Cy', 0, 1), "
                                     "(4, 'Baker', 'Di', 5, 1)")});
    }

    // Reads through the by-ID subclass but returns a plain EMPLOYEE: the copy keeps the fields and
    // drops the override.
    EMPLOYEE loaded(int id)
    {
        EMPLOYEE_BY_ID e;
        e.SetDB(&session);
        e.PutID(id);
        // Set before the load, because the load adds up the pay figures only as far as this date.
        e.ytdDate = COleDateTime(2014, 6, 30, 0, 0, 0);
        EXPECT_TRUE(CDBItem::GetItem(&e));
        return e;
    }
};

TEST_F(EmployeeTest, ListsByCompanyAndActivity)
{
    using Map = std::map<QString, QString>;
    const QString company = QStringLiteral("companyid");
    const QString active = QStringLiteral("isactive");
    // Filtering by a company also lets in employees of company 0. The activity filter works only
    // together with a company: on its own, "0" still lists all four.
    const struct {
        const char* name;
        Map restrictions;
        QStringList expected;
    } cases[] = {
        {"no restriction: every employee",
         {},
         {QStringLiteral("Abbot"), QStringLiteral("Baker"), QStringLiteral("Cole"), QStringLiteral("Dunn")}},
        {"company 4 and the shared ones, active or not",
         Map{{company, QStringLiteral("4")}},
         {QStringLiteral("Abbot"), QStringLiteral("Cole"), QStringLiteral("Dunn")}},
        {"company 4, active",
         Map{{company, QStringLiteral("4")}, {active, QStringLiteral("1")}},
         {QStringLiteral("Cole"), QStringLiteral("Dunn")}},
        {"company 4, former",
         Map{{company, QStringLiteral("4")}, {active, QStringLiteral("0")}},
         {QStringLiteral("Abbot")}},
        {"activity alone is no filter",
         Map{{active, QStringLiteral("0")}},
         {QStringLiteral("Abbot"), QStringLiteral("Baker"), QStringLiteral("Cole"), QStringLiteral("Dunn")}},
    };
    // Copied by value, so the constructor gets a map that is not const and the table of cases
    // stays as it is.
    for (auto c : cases) {
        EMPLOYEE prototype(c.restrictions);
        EXPECT_EQ(c.expected, ht::test::listedNames(session, prototype)) << c.name;
    }
}

TEST_F(EmployeeTest, ReadsThePayFiguresOfTheYearToDate)
{
    // Each amount is chosen so that a wrong row shows in the sum. With ytdDate 2014-06-30 only 10
    // + 20 = 30 may count, both end days included; the 5 is last year's, the 40 is a day late and
    // the 80 belongs to employee 3.
    db().execAll({QStringLiteral("INSERT INTO payroll_entry (employee_id, end_date, cpp, ei) VALUES "
                                 "(1, '2013-12-31', 5, 50), (1, '2014-01-01', 10, 1), (1, '2014-06-30', 20, 2), "
                                 "(1, '2014-07-01', 40, 4), (3, '2014-03-01', 80, 8)"),
                  QStringLiteral("INSERT INTO t4_slips (year, employee_id) VALUES (2013, 1), (2014, 1)")});
    EMPLOYEE e = loaded(1);
    EXPECT_EQ(QStringLiteral("Ann"), e.first_name);
    EXPECT_DOUBLE_EQ(30.0, e.cpp_calc);
    EXPECT_DOUBLE_EQ(3.0, e.ei_calc);
    // The last payment is not limited by ytdDate: the entry of July 1 counts here although its
    // amounts are left out above.
    EXPECT_EQ(COleDateTime(2014, 7, 1, 0, 0, 0), e.last_payment);
    EXPECT_EQ(2014, e.last_tax_year);

    // Red marks a former employee, or one whose last tax year, 2014 here, is the highlighted year.
    // Year 0 highlights nobody.
    const struct {
        short active;
        int highlightYear;
        COLORREF expected;
    } colours[] = {{1, 0, 0}, {1, 2014, RGB(255, 0, 0)}, {1, 2015, 0}, {0, 0, RGB(255, 0, 0)}};
    for (const auto& c : colours) {
        e.active = c.active;
        e.highlightYear = c.highlightYear;
        EXPECT_EQ(c.expected, e.GetColor()) << c.active << " " << c.highlightYear;
    }
    e.telephone1 = QStringLiteral("6135550199");
    e.address1 = QStringLiteral("1 Main");
    // Column 3 is past the last one and gives the invalid-column text. The blank after the phone
    // number is part of what is expected.
    EXPECT_EQ((QStringList{QStringLiteral("Dunn, Ann"), QStringLiteral("(613) 555-0199 "), QStringLiteral("1 Main"),
                           INVALID_COLUMN_TEXT}),
              (QStringList{e.GetColumnText(0), e.GetColumnText(1), e.GetColumnText(2), e.GetColumnText(3)}));
    // 0 when made; a reset leaves the year the list set.
    EXPECT_EQ(0, EMPLOYEE().highlightYear);
    e.highlightYear = 2014;
    e.reset();
    EXPECT_EQ(2014, e.highlightYear);
}

TEST_F(EmployeeTest, WritesCompanyZeroWhileAccountingIsShared)
{
    // Only "1" shares the accounting; "0" and an empty setting both store the employee's own
    // company. A null fired date is stored as the zero date.
    const struct {
        const char* setting;
        QString expected;
    } cases[] = {{"1", QStringLiteral("0|0000-00-00|2014-07-01")},
                 {"0", QStringLiteral("4|0000-00-00|2014-07-01")},
                 {"", QStringLiteral("4|0000-00-00|2014-07-01")}};
    for (const auto& c : cases) {
        session.options[QStringLiteral("GlobalAccounting")] = QString::fromLatin1(c.setting);
        // Each pass adds another entry of the same date, which leaves the latest payment
        // unchanged.
        db().exec(QStringLiteral("INSERT INTO payroll_entry (employee_id, end_date) VALUES (1, '2014-07-01')"));
        EMPLOYEE e = loaded(1);
        e.fired = ht::nullDate();
        ASSERT_TRUE(e.WriteData()) << c.setting;
        EXPECT_EQ(4, e.companyid) << "the record keeps its company";
        EXPECT_EQ(c.expected,
                  db().value(QStringLiteral("SELECT CONCAT_WS('|', companyid, fired, last_payment) "
                                            "FROM employees WHERE id = 1")))
            << c.setting;
        // The shared pass stored company 0. Without this, the next pass would load 0 and fail its
        // check for 4.
        db().exec(QStringLiteral("UPDATE employees SET companyid = 4 WHERE id = 1"));
    }
}

TEST_F(EmployeeTest, StaysWhilePayEntriesNameItOrCannotBeCounted)
{
    recordProblemReports();
    db().exec(QStringLiteral("INSERT INTO payroll_entry (employee_id, end_date) VALUES (2, '2014-01-31')"));
    const struct {
        const char* name;
        int id;
        bool countable;
        bool deleted;
    } cases[] = {
        {"pay entries", 2, true, false},
        {"no count", 3, false, false},
        {"no pay entries", 3, true, true},
    };
    for (const auto& c : cases) {
        // With the table renamed the count itself fails. That must not be taken for zero entries,
        // so the employee stays and the failure is reported.
        if (!c.countable)
            db().exec(QStringLiteral("RENAME TABLE payroll_entry TO payroll_entry_away"));
        EMPLOYEE e;
        e.SetDB(&session);
        e.PutID(c.id);
        EXPECT_EQ(c.deleted, e.Delete()) << c.name;
        if (!c.countable) {
            db().exec(QStringLiteral("RENAME TABLE payroll_entry_away TO payroll_entry"));
            EXPECT_EQ(1, problemReports().size()) << c.name;
        }
        // A deleted employee gives no row, which reads as an empty string.
        EXPECT_EQ(c.deleted ? QString() : QString::number(c.id),
                  db().value(QStringLiteral("SELECT id FROM employees WHERE id = %1").arg(c.id)))
            << c.name;
    }
}

TEST_F(EmployeeTest, WritesItsColumns)
{
    // The by-ID subclass reads back the written row without regard to its company or activity.
    EMPLOYEE_BY_ID prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

}  // namespace
