#include "modules/Castova/tests/castova_test_support.h"
#include "tests/support/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace castova::test {

void CastovaSessionTest::SetUp()
{
    SessionTest::SetUp();
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    session.rights.assign(600, 1);
    for (LISTACCESS& list : session.listPerms)
        list.all = 1;
    // A statement made to fail is reported to the stand-in, not shown.
    recordProblemReports();
}

void CastovaSessionTest::TearDown()
{
    clearFailures();
    SessionTest::TearDown();
}

void CastovaSessionTest::sql(const QString& statement) { db().exec(statement); }

QString CastovaSessionTest::value(const QString& query) { return db().value(query); }

std::vector<QStringList> CastovaSessionTest::rows(const QString& query) { return db().rows(query); }

void CastovaSessionTest::failOn(const QString& table, const QString& event)
{
    const QString name = QStringLiteral("castova_fail_%1_%2").arg(table, event).toLower();
    db().exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                             "MESSAGE_TEXT = 'refused by the test'")
                  .arg(name, event, table));
    triggers << name;
}

void CastovaSessionTest::clearFailures()
{
    for (const QString& name : triggers)
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
    triggers.clear();
}

int CastovaSessionTest::paneRow(QTreeWidget& pane, const QString& text)
{
    for (int row = 0; row < pane.topLevelItemCount(); ++row)
        if (pane.topLevelItem(row)->text(0) == text)
            return row;
    return -1;
}

int CastovaSessionTest::paneValue(QTreeWidget& pane, const QString& text)
{
    const int row = paneRow(pane, text);
    return row < 0 ? -100 : pane.topLevelItem(row)->data(0, Qt::UserRole).toInt();
}

void screenshot(QWidget* widget, const QString& name) { ht::test::saveScreenshot(widget, name); }

}  // namespace castova::test
