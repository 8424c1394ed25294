// The tenant file's letter field "Current Discounted Amount" reads the share
// of rent and parking the tenant pays as the tenancy stores it, the rule every
// other letter follows: a share outside (0, 1), or a discount not in use, is
// no discount at all.

#include "controls/documents/merge_data_source.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

class TenantLetterDiscountTest : public mirolda::test::MiroldaSessionTest {};

TEST_F(TenantLetterDiscountTest, TheCurrentDiscountedAmountReadsTheShareAsStored)
{
    for (const char* table : {"tenanthistory", "chargetenant", "security_deposit"})
        sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    const int property = addProperty(QStringLiteral("Elm Court"));
    const int unit = addUnit(property, QStringLiteral("101"));
    const int tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 1000);
    sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 50, ExtraCharge = 0 WHERE ID = %1").arg(tenant));
    CTenantSheet* sheet = openTenantFile(property, unit);
    ASSERT_NE(nullptr, sheet);
    auto* info = dynamic_cast<CTenantInfo1*>(sheet->informationPage());
    ASSERT_NE(nullptr, info);
    auto* discountRent = info->findChild<QCheckBox*>(QStringLiteral("discountRent"));
    auto* discounted = info->findChild<QLineEdit*>(QStringLiteral("discountedAmount"));
    ASSERT_NE(nullptr, discountRent);
    ASSERT_NE(nullptr, discounted);

    // Rent 1000.00 and parking 50.00: the tenant pays the share of 1050.00 the discounted amount makes.
    const struct {
        bool inUse;
        const char* typed;  // the discounted amount
        const char* amount;
    } cases[] = {
        {true, "1029.00", "1029.00"},  // 0.98
        {true, "525.00", "525.00"},    // 0.5
        {false, "525.00", "1050.00"},  // the amount kept while the discount is not in use
        {true, "0.00", "1050.00"},     // ticked with no discounted amount
        {true, "1312.50", "1050.00"},  // 1.25: a discounted amount above rent and parking
        {true, "1050.00", "1050.00"},  // 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (discountRent->isChecked() != c.inUse)
            discountRent->click();
        if (discounted->isEnabled()) {
            discounted->setFocus();
            discounted->selectAll();
            QTest::keyClicks(discounted, QString::fromLatin1(c.typed));
        }
        ht::FieldMap values;
        QMenu menu;
        ASSERT_EQ(1, sheet->mergeMenu(values, &menu));
        EXPECT_EQ(QLatin1String(c.amount), values.value(QStringLiteral("Current Discounted Amount")));
    }
}

}  // namespace
