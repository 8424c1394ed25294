// The start-up step that makes a unit in use from its insert: units left at
// 0 by earlier clients count as in use (1) afterwards, deleted ones stay
// deleted, and a unit inserted without a state is in use.

#include "modules/Onvarda/tests/startup_step_test.h"

namespace ht::onvarda::test {
namespace {

class UnitsInUseStep : public StartupStepTest {
protected:
    UnitsInUseStep() : StartupStepTest("#162", "3.00.38") {}
};

TEST_F(UnitsInUseStep, UnitsLeftAtZeroAreInUseAndNewOnesStartSo)
{
    db().exec(QStringLiteral("ALTER TABLE apts MODIFY COLUMN InDatabase int(11) NOT NULL DEFAULT 0"));
    db().exec(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (701, '101', 9, 0), "
                             "(702, '102', 9, -1), (703, '103', 9, 1), (704, '104', 9, 2)"));
    for (int run = 1; run <= 2; ++run) {
        setVersions(QStringLiteral("3.00.37"));
        start();
        EXPECT_EQ((std::vector<QStringList>{{"701", "1"}, {"702", "-1"}, {"703", "1"}, {"704", "2"}}),
                  db().rows(QStringLiteral("SELECT ID, InDatabase FROM apts WHERE ID > 700 ORDER BY ID")))
            << "start " << run;
        EXPECT_EQ(QStringLiteral("1"), finished());
    }
    db().exec(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (705, '105', 9)"));
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT InDatabase FROM apts WHERE ID = 705")));
}

}  // namespace
}  // namespace ht::onvarda::test
