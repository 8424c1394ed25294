// The start-up step that widens a queued item's counterparty columns so that
// details sealed under the bank password fit, and takes the stray zero out of
// the first two bank formats' segments where they are still as installed.

#include "modules/Onvarda/tests/startup_step_test.h"

namespace ht::onvarda::test {
namespace {

// Puts the queue columns and the bank formats back to their earlier state by hand, runs the
// start-up step twice and compares the tables after each start. widths() reads the column sizes
// from the schema itself, so the widening is checked apart from the stored rows. The expected
// segments are the installed texts with {ZERO1} taken out, while an edited format must come
// through unchanged. The second pass begins with columns already widened and segments already
// stripped, so it shows that repeating the step changes nothing more.
class BankQueueStep : public StartupStepTest {
protected:
    BankQueueStep() : StartupStepTest("#163", "3.00.39") {}

    std::vector<QStringList> widths()
    {
        return db().rows(QStringLiteral("SELECT column_name, character_maximum_length FROM information_schema.columns "
                                        "WHERE table_schema = DATABASE() AND table_name = 'direct_banking' AND "
                                        "column_name IN ('cust_branch', 'cust_account', 'cust_institution', 'name') "
                                        "ORDER BY column_name"));
    }
};

// {ZERO1} stands here twice, after {ITEMDATE} and after {REF_ID}. The second format's text differs
// only near its end, with {SPACE22}{SETTLE_NUM} where this one has {SPACE24}.
const QString kInstalled1 = QStringLiteral(
    "{TRANSTYPE}{AMOUNT}{ITEMDATE}{ZERO1}{OTHER_INST}{OTHER_BRANCH}{OTHER_ACCOUNT}{ZERO25}{SHORT_NAME}{OTHER_NAME}"
    "{LONG_NAME}{CUST_NUM}{REF_ID}{ZERO1}{RET_INSTITUTION}{RET_BRANCH}{RET_ACCOUNT}{SUNDRY}{SPACE24}{ZERO11}");
const QString kInstalled2 = QStringLiteral(
    "{TRANSTYPE}{AMOUNT}{ITEMDATE}{ZERO1}{OTHER_INST}{OTHER_BRANCH}{OTHER_ACCOUNT}{ZERO25}{SHORT_NAME}{OTHER_NAME}"
    "{LONG_NAME}{CUST_NUM}{REF_ID}{ZERO1}{RET_INSTITUTION}{RET_BRANCH}{RET_ACCOUNT}{SUNDRY}{SPACE22}{SETTLE_NUM}"
    "{ZERO11}");

TEST_F(BankQueueStep, SealedDetailsFitAndInstalledSegmentsLoseTheirStrayZeros)
{
    db().exec(QStringLiteral("ALTER TABLE direct_banking MODIFY COLUMN cust_branch varchar(200) NOT NULL DEFAULT '', "
                             "MODIFY COLUMN cust_account varchar(200) NOT NULL DEFAULT '', MODIFY COLUMN "
                             "cust_institution varchar(50) NOT NULL DEFAULT '', MODIFY COLUMN name varchar(200) NOT "
                             "NULL DEFAULT ''"));
    db().exec(QStringLiteral("DELETE FROM direct_banking_formats"));
    // Format 3 was edited by its office: it keeps its own text.
    const QString edited = QStringLiteral("{ZERO1}{OTHER_INST}{SPACE3}");
    db().exec(QStringLiteral("INSERT INTO direct_banking_formats (id, name, d_record, c_record) VALUES (1, 'A', '%1', "
                             "'%1'), (2, 'B', '%2', '%2'), (3, 'C', '%3', '%3')")
                  .arg(kInstalled1, kInstalled2, edited));
    db().exec(QStringLiteral("INSERT INTO direct_banking (name) VALUES ('Ann Lee')"));
    QString without1 = kInstalled1;
    // remove() takes out both occurrences. The closing brace in the pattern keeps it from matching
    // the start of {ZERO11}, which has to stay.
    without1.remove(QStringLiteral("{ZERO1}"));
    QString without2 = kInstalled2;
    without2.remove(QStringLiteral("{ZERO1}"));
    for (int run = 1; run <= 2; ++run) {
        // 3.00.38 is just below the step's own 3.00.39. Without this, the second start would begin
        // from the version the first one left.
        setVersions(QStringLiteral("3.00.38"));
        start();
        EXPECT_EQ((std::vector<QStringList>{{"cust_account", "2099"},
                                            {"cust_branch", "2099"},
                                            {"cust_institution", "2099"},
                                            {"name", "2099"}}),
                  widths())
            << "start " << run;
        EXPECT_EQ((std::vector<QStringList>{{"1", without1, without1}, {"2", without2, without2}, {"3", edited, edited}}),
                  db().rows(QStringLiteral("SELECT id, d_record, c_record FROM direct_banking_formats ORDER BY id")));
        EXPECT_EQ(QStringLiteral("Ann Lee"), db().value(QStringLiteral("SELECT name FROM direct_banking")));
        EXPECT_EQ(QStringLiteral("1"), finished());
    }
    // Checks the expectation itself: had the removal above also eaten {ZERO11}, the comparisons in
    // the loop would be against a wrong text.
    EXPECT_TRUE(without1.contains(QStringLiteral("{ZERO11}")));
    db().exec(QStringLiteral("DELETE FROM direct_banking"));
}

}  // namespace
}  // namespace ht::onvarda::test
