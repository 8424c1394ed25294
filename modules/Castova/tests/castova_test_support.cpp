/*
 * Sets up the database session shared by the module's suites and finds rows of the list pane by
 * their text.
 */
#include "modules/Castova/tests/castova_test_support.h"
#include "tests/support/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace castova::test {

void CastovaSessionTest::SetUp()
{
    // The base prepares the session that the next lines change, so it goes first.
    SqlSessionTest::SetUp();
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    grantEverything(session);
    // A statement made to fail is reported to the stand-in, not shown.
    recordProblemReports();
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
    // An absent text gives -100, which cannot be mistaken for the 0 of "<Add New...>" or for the
    // editor's -1 when nothing is selected.
    return row < 0 ? -100 : pane.topLevelItem(row)->data(0, Qt::UserRole).toInt();
}

void screenshot(QWidget* widget, const QString& name) { ht::test::saveScreenshot(widget, name); }

}  // namespace castova::test
