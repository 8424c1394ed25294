// Version texts as numbers: the step versions as they stand, the stored
// db_version padded to five digits, and the step table itself with its place
// against the client's version and the scripts of the program folder.

#include "modules/Onvarda/schema_step_runner.h"
#include "modules/Onvarda/schema_steps.h"
#include "modules/Onvarda/schema_version.h"

#include "core/db/dbperm.h"

#include "tests/support/qt_printers.h"

#include "ht_client_version.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>

namespace ht::onvarda {
namespace {

struct VersionCase {
    const char* text;
    int asStepOrServer;  // versionNumber: no padding
    int asStored;        // storedVersionNumber: padded to five digits
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.text; }

class VersionNumbers : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionNumbers, ReadAsTheStepsAndTheStoredValueAreRead)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(c.asStepOrServer, versionNumber(QString::fromLatin1(c.text))) << c.text;
    EXPECT_EQ(c.asStored, storedVersionNumber(QString::fromLatin1(c.text))) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionNumbers,
                         ::testing::Values(VersionCase{"2.08.47", 20847, 20847}, VersionCase{"3.00.35", 30035, 30035},
                                           VersionCase{"2.05.00", 20500, 20500},
                                           // A short stored value gets a 0 after its first digit.
                                           VersionCase{"3.0.35", 3035, 30035}, VersionCase{"2.8.4", 284, 2084},
                                           VersionCase{"2.08.4", 2084, 20084}, VersionCase{"3", 3, 30},
                                           // Empty and missing count as 0.
                                           VersionCase{"", 0, 0},
                                           // Six digits are not five either.
                                           VersionCase{"3.00.350", 300350, 3000350}, VersionCase{"junk", 0, 0}));

TEST(VersionNumbers, PaddedStoredValuesCompareWithTheSteps)
{
    // db_version 2.8.4 (2084) is below every step; 3.0.44 (30044) reaches the last one.
    for (const SchemaStep& step : startupSteps()) {
        EXPECT_LT(storedVersionNumber(QStringLiteral("2.8.4")), versionNumber(step.version))
            << step.version.toStdString();
        EXPECT_GE(storedVersionNumber(QStringLiteral("3.0.44")), versionNumber(step.version))
            << step.version.toStdString();
        // Unpadded, the database's own version 2.8.4 (284) is below every step too.
        EXPECT_LT(versionNumber(QStringLiteral("2.8.4")), versionNumber(step.version));
    }
}

TEST(VersionNumbers, ClientVersionJoinsTheThreeSettings)
{
    DBPERM session;
    session.options.insert(QStringLiteral("client_version_major"), QStringLiteral("3"));
    session.options.insert(QStringLiteral("client_version_minor"), QStringLiteral("00"));
    session.options.insert(QStringLiteral("client_version_revision"), QStringLiteral("35"));
    EXPECT_EQ(QStringLiteral("3.00.35"), clientVersion(session));
}

TEST(StartupSteps, TableHasItsSeventyOneRowsInVersionOrder)
{
    const auto& steps = startupSteps();
    ASSERT_EQ(71u, steps.size());
    EXPECT_EQ(QStringLiteral("#103"), steps.front().script);
    // Rows 10 and 11 frame the form-cache migration.
    EXPECT_EQ(QStringLiteral("2.07.06"), steps[kStepsBeforeFormCache - 1].version);
    EXPECT_EQ(QStringLiteral("2.07.07"), steps[kStepsBeforeFormCache].version);
    // "#158" stands twice, one row after the other.
    EXPECT_EQ(QStringLiteral("#158"), steps[59].script);
    EXPECT_EQ(QStringLiteral("#158"), steps[60].script);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_LE(versionNumber(steps[i - 1].version), versionNumber(steps[i].version)) << i;
    int versionOnly = 0, withoutProbe = 0;
    for (const SchemaStep& step : steps) {
        versionOnly += step.script.isEmpty();
        withoutProbe += !step.script.isEmpty() && step.probe.isEmpty();
    }
    EXPECT_EQ(5, versionOnly);
    EXPECT_EQ(9, withoutProbe);
}

// After the last step the upgrade stamps the database with the client's
// version: the last step must be that version, and it must run the newest
// script of the program folder, or a script would never run.
TEST(StartupSteps, LastStepIsTheClientsVersionAndTheNewestScript)
{
    const SchemaStep& last = startupSteps().back();
    EXPECT_EQ(QStringLiteral(HT_CLIENT_VERSION), last.version);

    int newest = 0;
    const QStringList scripts = QDir(defaultScriptsFolder()).entryList({QStringLiteral("*.sql")}, QDir::Files);
    for (const QString& name : scripts)
        newest = std::max(newest, QFileInfo(name).completeBaseName().toInt());
    ASSERT_GT(newest, 0) << defaultScriptsFolder().toStdString();
    EXPECT_EQ(QStringLiteral("#%1").arg(newest), last.script);
}

}  // namespace
}  // namespace ht::onvarda
