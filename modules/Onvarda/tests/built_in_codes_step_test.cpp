// The start-up step that gives a database the built-in transaction codes it
// lacks, leaving the codes it has as they are, however often it runs.

#include "modules/Onvarda/tests/startup_step_test.h"

namespace ht::onvarda::test {
namespace {

class BuiltInCodesStep : public StartupStepTest {
protected:
    BuiltInCodesStep() : StartupStepTest("#160", "3.00.36") {}

    static QStringList builtInCodes()
    {
        QStringList rows;
        for (const QStringList& r :
             db().rows(QStringLiteral("SELECT CONCAT_WS('|', ID, Name, plusminus, include_late, deposit, credit_type, "
                                      "debit_type, ledger_id, is_income, system_id) FROM codes WHERE ID < 10 "
                                      "ORDER BY ID")))
            rows << r.front();
        return rows;
    }
};

TEST_F(BuiltInCodesStep, AddsTheMissingCodesAndKeepsTheOthers)
{
    const QStringList installed = builtInCodes();
    ASSERT_EQ(8, installed.size());
    QStringList expected = installed;
    expected[3] = QStringLiteral("4|Monthly Rent|1|1|0|0|1|0|0|4");

    // A database that has only code 4, renamed by its users.
    db().exec(QStringLiteral("DELETE FROM codes WHERE ID < 10 AND ID != 4"));
    db().exec(QStringLiteral("UPDATE codes SET Name = 'Monthly Rent' WHERE ID = 4"));
    const QString others = db().value(QStringLiteral("SELECT COUNT(*) FROM codes WHERE ID >= 10"));
    for (int run = 1; run <= 2; ++run) {
        setVersions(QStringLiteral("3.00.35"));
        start();
        EXPECT_EQ(expected, builtInCodes()) << "start " << run;
        EXPECT_EQ(others, db().value(QStringLiteral("SELECT COUNT(*) FROM codes WHERE ID >= 10"))) << "start " << run;
        EXPECT_EQ(QStringLiteral("3.00.36"),
                  db().value(QStringLiteral("SELECT value FROM options WHERE name = "
                                            "'db_version'")));
        EXPECT_EQ(QStringLiteral("1"), finished());
    }
}

}  // namespace
}  // namespace ht::onvarda::test
