#include "tests/support/sql_session_test.h"

namespace ht::test {

void SqlSessionTest::TearDown()
{
    clearFailures();
    SessionTest::TearDown();
}

void SqlSessionTest::sql(const QString& statement) { db().exec(statement); }

QString SqlSessionTest::value(const QString& query) { return db().value(query); }

std::vector<QStringList> SqlSessionTest::rows(const QString& query) { return db().rows(query); }

void SqlSessionTest::failOn(const QString& table, const QString& event)
{
    // The failure goes to the problem report; the real form would wait for
    // its auto-send timer before the test could go on.
    if (!recordingProblemReports())
        recordProblemReports();
    const QString name = QStringLiteral("test_fail_%1_%2").arg(table, event).toLower();
    sql(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                       "MESSAGE_TEXT = 'refused by the test'")
            .arg(name, event, table));
    m_triggers << name;
}

void SqlSessionTest::clearFailures()
{
    for (const QString& name : m_triggers)
        sql(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
    m_triggers.clear();
}

}  // namespace ht::test
