// When one step runs its probe and its script, and when it writes the version
// rows: the stored db_version (padded), the database's own version (not
// padded), the probe's outcome, and steps without a script or a probe.

#include "modules/Onvarda/schema_step_runner.h"
#include "modules/Onvarda/schema_upgrade_log.h"
#include "modules/Onvarda/tests/onvarda_test_support.h"

#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "tests/support/session_test.h"

#include <gtest/gtest.h>

namespace ht::onvarda::test {
namespace {

// The probe a step is given: no text at all, a SELECT that returns 1, or one that raises an SQL
// error.
enum class Probe { None, Succeeds, Fails };

// One row of the table at the end: what the step meets, then what must happen. The rows are filled
// in by position, so a field moved here changes what they say.
struct DecisionCase {
    const char* name;
    const char* dbVersion;  // nullptr: no db_version
    const char* server;     // the database's own version at login
    bool script;            // the step has a script
    Probe probe;
    bool probeRuns;
    bool scriptRuns;
    // True if both version rows must read 3.00.35 afterwards; otherwise they must still read
    // 'before'.
    bool versionWritten;
};

// Googletest finds this through the namespace of the parameter's type and prints the name with a
// failing case. The test's own name carries just the index, as spaces are not allowed there.
void PrintTo(const DecisionCase& c, std::ostream* out) { *out << c.name; }

class StepDecision : public ht::test::SessionTest, public ::testing::WithParamInterface<DecisionCase> {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Non-transactional counters: a probe that fails still leaves its count.
        db().exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS decision_counter (name varchar(10) PRIMARY KEY, n int) ENGINE=MyISAM"));
        // The table outlives a case, so both counts go back to 0 here.
        db().exec(QStringLiteral("REPLACE INTO decision_counter VALUES ('probe', 0), ('script', 0)"));
        // The count goes up before the SIGNAL, so a probe that fails is counted like one that
        // succeeds.
        db().exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION probe_hit(fail int) RETURNS int MODIFIES SQL DATA BEGIN "
            "UPDATE decision_counter SET n = n + 1 WHERE name = 'probe'; "
            "IF fail THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'work missing'; END IF; RETURN 1; END"));
        db().exec(QStringLiteral("DELETE FROM schema_upgrade_log WHERE script = '#901'"));
        // 'before' is no version, so a version written by the step cannot be mistaken for what was
        // there.
        db().exec(QStringLiteral("UPDATE options SET value = 'before' WHERE name IN ('version', 'version3')"));
        scripts.write(QStringLiteral("#901"),
                      QStringLiteral(
                          "-- scratch step\nUPDATE decision_counter SET n = n + 1 WHERE name = 'script';\n"));
    }

    int counter(const char* name)
    {
        return db()
            .value(QStringLiteral("SELECT n FROM decision_counter WHERE name = %1")
                       .arg(QString(ht::sqlText(QLatin1String(name)))))
            .toInt();
    }

    ScratchScripts scripts;
};

TEST_P(StepDecision, FollowsTheVersionsAndTheProbe)
{
    const DecisionCase& c = GetParam();
    // A missing db_version and an empty one are separate cases, so a null pointer removes the
    // option instead of storing an empty text.
    if (c.dbVersion)
        session.options.insert(QStringLiteral("db_version"), QString::fromLatin1(c.dbVersion));
    else
        session.options.remove(QStringLiteral("db_version"));
    session.version = QString::fromLatin1(c.server);

    SchemaUpgradeLog log(session);
    // SetUp deleted the entry of #901 before this load, so the runner starts from a log that does
    // not know the step.
    ASSERT_TRUE(log.load());
    SchemaStepRunner runner(session, log, scripts.folder());
    const QString probe = c.probe == Probe::None ? QString()
        : c.probe == Probe::Succeeds             ? QStringLiteral("SELECT probe_hit(0)")
                                                 : QStringLiteral("SELECT probe_hit(1)");
    const SchemaStep step{c.script ? QStringLiteral("#901") : QString(), QStringLiteral("3.00.35"), probe};
    // Done is expected in each case: a failing probe is an answer that the work is missing, not a
    // failure of the step.
    EXPECT_EQ(SchemaStepRunner::Result::Done, runner.run(step));

    EXPECT_EQ(c.probeRuns ? 1 : 0, counter("probe"));
    EXPECT_EQ(c.scriptRuns ? 1 : 0, counter("script"));
    const QString expectedVersion = c.versionWritten ? QStringLiteral("3.00.35") : QStringLiteral("before");
    EXPECT_EQ(expectedVersion, db().value(QStringLiteral("SELECT value FROM options WHERE name='version'")));
    EXPECT_EQ(expectedVersion, db().value(QStringLiteral("SELECT value FROM options WHERE name='version3'")));
    // A scripted step that ran is recorded as finished.
    EXPECT_EQ(c.script && (c.scriptRuns || c.versionWritten) ? QStringLiteral("1") : QString(),
              db().value(QStringLiteral("SELECT finished FROM schema_upgrade_log WHERE script='#901'")));
}

// The rows follow one rule. A db_version that reaches the step's 30035 settles it, even with an
// older database such as 2.08.47. Otherwise the probe runs, if there is one. The script, if any,
// runs when the probe fails or the database's own version is lower, and the version rows are
// written only when that version is lower. So 3.00.35 with a failing probe runs the script and
// writes no version, while 2.8.4, read as 284, writes it although the probe succeeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepDecision,
    ::testing::Values(
        // db_version at the step: nothing is asked, nothing runs.
        DecisionCase{"db_version reached", "3.00.35", "3.00.35", true, Probe::Fails, false, false, false},
        DecisionCase{"db_version 3.0.35 pads to 30035", "3.0.35", "2.08.47", true, Probe::Fails, false, false, false},
        // db_version below the step; the database's version decides with the probe.
        DecisionCase{"db_version missing, database current, probe succeeds", nullptr, "3.00.35", true, Probe::Succeeds,
                     true, false, false},
        DecisionCase{"db_version missing, database current, probe fails", nullptr, "3.00.35", true, Probe::Fails, true,
                     true, false},
        DecisionCase{"empty db_version counts as 0", "", "3.00.35", true, Probe::Fails, true, true, false},
        DecisionCase{"db_version 2.8.4 pads to 2084", "2.8.4", "3.00.35", true, Probe::Fails, true, true, false},
        DecisionCase{"database older: script runs although the probe succeeds", nullptr, "3.00.32", true,
                     Probe::Succeeds, true, true, true},
        DecisionCase{"database version 2.8.4 is 284 unpadded", nullptr, "2.8.4", true, Probe::Succeeds, true, true,
                     true},
        DecisionCase{"no probe, database current", nullptr, "3.00.35", true, Probe::None, false, false, false},
        DecisionCase{"no probe, database older", nullptr, "3.00.30", true, Probe::None, false, true, true},
        // A step that only marks its version.
        DecisionCase{"no script, database current, probe fails", nullptr, "3.00.35", false, Probe::Fails, true, false,
                     false},
        DecisionCase{"no script, database older", nullptr, "3.00.30", false, Probe::Succeeds, true, false, true}),
    [](const ::testing::TestParamInfo<DecisionCase>& param) { return std::to_string(param.index); });

}  // namespace
}  // namespace ht::onvarda::test
