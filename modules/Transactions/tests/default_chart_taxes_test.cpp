// A company made with the default accounts can book the default tax of every
// province the program ships taxes for: each account slot that a province's
// default tax (or a member of its group) names is, at a property following
// the company's defaults, an account of the company's chart.

#include "core/accounting/line_accounts.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Transactions/charge_run/charge_passes.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "tests/support/session_test.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace transactions::test {
namespace {

using DefaultChartTaxes = ht::test::SessionTest;

TEST_F(DefaultChartTaxes, EveryProvincesDefaultTaxHasAnAccountInACompanyMadeWithTheDefaultAccounts)
{
    const int company = makeDefaultAccountsCompany(session, QStringLiteral("Coast to Coast"));
    ASSERT_NE(0, company);
    db().exec(QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (70, 'Harbour View')"));
    ASSERT_TRUE(followCompanyDefaults(session, 70, company));

    // The slots of each province's default tax, or of its group's members, as shipped.
    const auto taxes = db().rows(QStringLiteral(
        "SELECT DISTINCT tt.province, IFNULL(tt2.chartid, tt.chartid) FROM tax_types tt LEFT JOIN tax_types_group "
        "ttg ON ttg.tax_id = tt.id LEFT JOIN tax_types tt2 ON tt2.id = ttg.tax_sub_id WHERE tt.default_type = 1 "
        "ORDER BY 1, 2"));
    QStringList provinces;
    for (const QStringList& tax : taxes)
        provinces << tax.value(0);
    provinces.removeDuplicates();
    // Quebec's GST and QST, and the other provinces' GST or HST.
    EXPECT_GE(provinces.size(), 10);
    EXPECT_NE(std::find(taxes.begin(), taxes.end(), QStringList{QStringLiteral("2"), QStringLiteral("9")}),
              taxes.end());
    for (const QStringList& tax : taxes) {
        SCOPED_TRACE(QStringLiteral("province %1, slot %2").arg(tax.value(0), tax.value(1)).toStdString());
        ht::TransactionScope scope(session);
        const auto missing = ht::missingLineAccount(
            scope,
            ht::sql("SELECT CASE ? ? AS account, CompanyID AS company, Name AS property, ? AS slot, NULL AS "
                    "what FROM buildings WHERE ID = 70",
                    tax.value(1).toInt(), chargeAccountCase(), tax.value(1).toInt()));
        EXPECT_TRUE(scope.commit());
        EXPECT_FALSE(missing) << ht::missingAccountText(session, *missing).toStdString();
    }
}

}  // namespace
}  // namespace transactions::test
