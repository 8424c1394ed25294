// The exports of the period, year-end, company and renaming screens run only
// for a user who holds their rights.

#include "core/db/dbperm.h"
#include "modules/accounting/frame/accounting_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(BooksSetupExportsTest, EachRunsOnlyWithItsRight)
{
    const struct {
        const char* name;
        int right;
    } cases[] = {{"AccountingPeriod", 62}, {"YearEnd", 66}, {"ChooseCompany", 58}, {"RenameFields", 67}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBPERM session;
        session.rights.assign(600, 1);
        EXPECT_TRUE(accounting::exportAllowed(&session, QString::fromLatin1(c.name)));
        session.rights[size_t(c.right)] = 0;
        EXPECT_FALSE(accounting::exportAllowed(&session, QString::fromLatin1(c.name)));
    }
    DBPERM session;
    session.rights.assign(600, 1);
    EXPECT_FALSE(accounting::exportAllowed(&session, QStringLiteral("NoSuchExport")));
}

}  // namespace
