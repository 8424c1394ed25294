// The tenant file end to end with its real information pages, as the office
// works it: a unit picked and Next, occupants added through the person
// editor and removed, the file saved and opened again; a transaction added
// from the page (a ledger row and the balance on the page); a commercial unit
// picked on the page swapping in the commercial page.

#include "controls/foo_button.h"
#include "controls/people/person_edit.h"
#include "controls/people/tenant_people.h"
#include "controls/transaction_button.h"
#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "modules/Mirolda/tenant_file/commercial_page.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/tenant_file/residential_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/view_interface.h"
#include "tests/support/menu_script.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>


namespace {

class TenantFileTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        ASSERT_TRUE(useTransactionsStandIn());
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM chargetenant"));
        property = addProperty(QStringLiteral("Elm Court"));
        unit = addUnit(property, QStringLiteral("101"));
        shop = addUnit(property, QStringLiteral("S1"), 1);
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 500);
        shopTenant = moveIn(shop, QStringLiteral("Kiln"), QStringLiteral("Bakery"), 2500);
        sql(QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type) VALUES (%1, 'Hart', 'Sam', "
                           "'Occupant')")
                .arg(tenant));
    }
    void TearDown() override
    {
        FooButton::setPopupHandler(nullptr);
        MiroldaSessionTest::TearDown();
    }

    // The file opened from its command on the property, the unit picked and Next pressed.
    CTenantSheet* openUnit(int unitId)
    {
        return openTenantFile(property, unitId);
    }
    static CTenantInfo1* info(CTenantSheet* sheet) { return dynamic_cast<CTenantInfo1*>(sheet->informationPage()); }
    static QStringList occupantNames(CTenantInfo1* page)
    {
        QStringList names;
        CTenantPeople* list = page->occupants();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            names << list->topLevelItem(row)->text(0) + QLatin1Char(' ') + list->topLevelItem(row)->text(1);
        names.sort();
        return names;
    }

    int property = 0, unit = 0, shop = 0, tenant = 0, shopTenant = 0;
};

TEST_F(TenantFileTest, OccupantsAddedAndRemovedAreSavedAndOpenAgain)
{
    CTenantSheet* sheet = openUnit(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo1* page = info(sheet);
    ASSERT_NE(nullptr, dynamic_cast<CResidentialInfo1*>(page));
    ASSERT_EQ(page, sheet->tabs()->currentWidget());
    EXPECT_EQ((QStringList{"Hart Ida", "Hart Sam"}), occupantNames(page));

    CTenantPeople* list = page->occupants();
    list->clearSelection();
    list->OnCommand(CTenantPeople::kEdit);  // no row chosen: a new person
    CPersonEdit editor;
    editor.OnUpdate(ht::ViewInterface::OpenedHint, &session, &frame.requests.back());
    editor.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    editor.lastNameEdit()->setText(QStringLiteral("Lee"));
    editor.firstNameEdit()->setText(QStringLiteral("Ann"));
    editor.OnOK();
    EXPECT_EQ((QStringList{"Hart Ida", "Hart Sam", "Lee Ann"}), occupantNames(page));

    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->text(1) == QLatin1String("Sam"))
            list->setCurrentItem(list->topLevelItem(row));
    prompts.answerNext(ht::IDYES);
    list->OnCommand(CTenantPeople::kDelete);
    EXPECT_EQ((QStringList{"Hart Ida", "Lee Ann"}), occupantNames(page));

    prompts.clear();
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(0, sheet->tabs()->currentIndex());

    CTenantSheet* reopened = openUnit(unit);
    ASSERT_NE(nullptr, reopened);
    ASSERT_NE(nullptr, info(reopened));
    EXPECT_EQ((QStringList{"Hart Ida", "Lee Ann"}), occupantNames(info(reopened)));
}

TEST_F(TenantFileTest, AddTransactionPostsToTheLedgerAndTheBalance)
{
    scriptTransactionView(1, 125.0);
    CTenantSheet* sheet = openUnit(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo1* page = info(sheet);
    ASSERT_NE(nullptr, page);
    FooButton::setPopupHandler([](QMenu& menu) { return ht::test::chooseMenuPath(menu, QStringLiteral("Rent")); });
    auto* button = page->findChild<CTransactionButton*>(QStringLiteral("addTransaction"));
    ASSERT_NE(nullptr, button);
    button->resize(120, 24);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE TenantID = %1").arg(tenant)));
    EXPECT_EQ(QStringLiteral("$125.00"), page->findChild<QLabel*>(QStringLiteral("balance"))->text());
    EXPECT_EQ(QStringLiteral("125.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant)));
}

TEST_F(TenantFileTest, ACommercialUnitPickedOnThePageSwapsInTheCommercialPage)
{
    CTenantSheet* sheet = openUnit(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo1* residential = info(sheet);
    ASSERT_NE(nullptr, dynamic_cast<CResidentialInfo1*>(residential));
    prompts.answerNext(ht::IDNO);
    emit residential->unitBox->activated(residential->unitBox->SetCurSelData(shop, 0));
    CTenantInfo1* commercial = info(sheet);
    ASSERT_NE(nullptr, dynamic_cast<CCommercialInfo1*>(commercial));
    EXPECT_EQ(commercial, sheet->tabs()->currentWidget());
    EXPECT_EQ(shopTenant, commercial->m_nTenant);
    EXPECT_EQ((QStringList{"Kiln Bakery"}), occupantNames(commercial));
    EXPECT_LT(sheet->tabs()->indexOf(residential), 0);
    EXPECT_EQ(4, sheet->GetPageCount());  // the mode, information, "Other Information" and parking pages
}

}  // namespace
