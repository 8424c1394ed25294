#pragma once
// A fixture for one start-up step: the suite's database set back to before
// the step, then started by the client of the step's version, as often as a
// test likes; the database is left at that version.

#include "modules/Onvarda/tests/onvarda_test_support.h"

#include "core/db/dbperm.h"
#include "tests/support/another_client.h"
#include "tests/support/session_test.h"

#include <gtest/gtest.h>

namespace ht::onvarda::test {

class StartupStepTest : public ht::test::SessionTest {
protected:
    // The step's script ("#160") and the version it brings.
    StartupStepTest(const char* script, const char* version)
        : m_script(QString::fromLatin1(script)), m_version(QString::fromLatin1(version))
    {
    }
    void TearDown() override
    {
        setVersions(m_version);
        SessionTest::TearDown();
    }

    // The database as one before this step: `version`, and the step not in the log.
    void setVersions(const QString& version)
    {
        db().exec(QStringLiteral("DELETE FROM schema_upgrade_log WHERE script = '%1'").arg(m_script));
        db().exec(QStringLiteral("UPDATE options SET value = '%1' WHERE name IN ('db_version', 'version', 'version3')")
                      .arg(version));
    }

    // One start of the client of the step's version on the suite's database.
    void start()
    {
        ht::test::AnotherClient client;
        ASSERT_EQ(0, client.connectResult());
        setClientVersion(client.session(), m_version);
        EXPECT_EQ(0, callOnStartupBlock(client.session()));
    }

    // Whether the step's run is logged as finished.
    QString finished() const
    {
        return db().value(QStringLiteral("SELECT finished FROM schema_upgrade_log WHERE script = '%1'").arg(m_script));
    }

    const QString m_script;
    const QString m_version;
};

}  // namespace ht::onvarda::test
