// The tenant file end to end with its real information pages, as the office
// works it: a unit picked and Next, occupants added through the person
// editor and removed, the file saved and opened again; a transaction added
// from the page (a ledger row and the balance on the page); a commercial unit
// picked on the page swapping in the commercial page; the pages after a
// switch to another kind of tenant; the unit the pages name; a new LMR amount
// told before "Other Information" was shown.

#include "controls/foo_button.h"
#include "controls/people/person_edit.h"
#include "controls/people/tenant_people.h"
#include "controls/transaction_button.h"
#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "modules/Mirolda/tenant_file/commercial_page.h"
#include "modules/Mirolda/moves/future_tenant_pages.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/tenant_file/other_info_page.h"
#include "modules/Mirolda/tenant_file/parking_page.h"
#include "modules/Mirolda/tenant_file/residential_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/view_interface.h"
#include "tests/support/menu_script.h"
#include "tests/support/transaction_sheet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

extern "C" void EditTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

class TenantFileTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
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

    // The pages behind the mode page: the information page, "Other Information" and "Parking".
    static std::vector<CTenantPage*> pagesBehind(CTenantSheet* sheet)
    {
        return {sheet->informationPage(), sheet->otherInformationPage(), sheet->parkingPage()};
    }
    // A tenancy that lived in `apt` and left; its primary occupant is `last`.
    int formerTenancy(int apt, const QString& last)
    {
        const int id = moveIn(apt, last, QStringLiteral("Al"));
        sql(QStringLiteral("UPDATE apts SET TenantID = NULL WHERE ID = %1").arg(apt));
        sql(QStringLiteral("UPDATE tenant_unit SET enddate = '2026-03-31', active = 0 WHERE tenantid = %1").arg(id));
        return id;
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
    const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::enter(QStringLiteral("125.00")));
    CTenantSheet* sheet = openUnit(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo1* page = info(sheet);
    ASSERT_NE(nullptr, page);
    FooButton::setPopupHandler([](QMenu& menu) { return ht::test::chooseMenuPath(menu, QStringLiteral("Rent")); });
    auto* button = page->findChild<CTransactionButton*>(QStringLiteral("addTransaction"));
    ASSERT_NE(nullptr, button);
    button->resize(120, 24);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 12));
    const QString primary = value(QStringLiteral("SELECT ID FROM people WHERE TenantID = %1 AND Type = 'Primary'").arg(tenant));
    EXPECT_EQ((std::vector<QStringList>{{"4", "125.00", "Charge", primary}}), ledgerOf(tenant));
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

// After the list pane switched to previous tenants, the pages behind the
// mode page take that mode, whether or not they were in the sheet or shown
// before: their unit boxes cannot be used, so no unit id is read as the id
// of a tenancy, and the file keeps the tenancy picked.
TEST_F(TenantFileTest, AfterASwitchToPreviousTenantsThePagesKeepTheTenancyPicked)
{
    const int formerUnit = addUnit(property, QStringLiteral("102"));
    const int former = formerTenancy(formerUnit, QStringLiteral("Gone"));
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "pages shown for a current tenant first" : "file opened without a unit");
        frame.requests.clear();
        CTenantSheet* sheet = nullptr;
        if (shownBefore) {
            sheet = openUnit(unit);
            ASSERT_NE(nullptr, sheet);
            for (CTenantPage* page : pagesBehind(sheet))
                sheet->showPage(sheet->tabs()->indexOf(page));
        } else {
            EditTenant(&session, nullptr, property, 0);
            sheet = frame.requests.empty() ? nullptr
                                           : qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
            ASSERT_NE(nullptr, sheet);
        }
        ht::viewOf(sheet)->OnListPane(1, 2);
        CMovedOutProp* choice = sheet->previousTenant;
        ASSERT_EQ(choice, sheet->tabs()->currentWidget());
        emit choice->unitBox->activated(choice->unitBox->SetCurSelData(formerUnit, 0));
        ASSERT_EQ(1, choice->list->topLevelItemCount());
        choice->list->topLevelItem(0)->setSelected(true);
        sheet->nextButton()->click();
        ASSERT_EQ(former, sheet->tenantId());

        prompts.clear();
        for (CTenantPage* page : pagesBehind(sheet)) {
            ASSERT_NE(nullptr, page);
            SCOPED_TRACE(page->objectName().toStdString());
            sheet->showPage(sheet->tabs()->indexOf(page));
            ASSERT_EQ(page, sheet->tabs()->currentWidget());
            EXPECT_EQ(2, page->m_nMode);
            EXPECT_FALSE(page->unitBox->isEnabled());
            // The user tries the unit box as on a current tenant's page.
            prompts.answerNext(ht::IDNO);
            QTest::keyClick(page->unitBox, Qt::Key_Down);
            QTest::keyClick(page->unitBox, Qt::Key_Up);
            EXPECT_EQ(former, sheet->tenantId());
            EXPECT_EQ(QStringList(), prompts.texts());
            prompts.clear();
        }
    }
}

// The pages behind the information page ask about the unit by its name.
TEST_F(TenantFileTest, ThePagesAskToSaveTheUnitByItsName)
{
    CTenantSheet* sheet = openUnit(unit);
    ASSERT_NE(nullptr, sheet);
    for (CTenantPage* page : pagesBehind(sheet)) {
        SCOPED_TRACE(page->objectName().toStdString());
        sheet->showPage(sheet->tabs()->indexOf(page));
        ASSERT_EQ(page, sheet->tabs()->currentWidget());
        prompts.clear();
        prompts.answerNext(ht::IDCANCEL);
        emit page->unitBox->activated(page->unitBox->SetCurSelData(shop, 0));
        EXPECT_EQ(QStringList{QStringLiteral("Would you like to save the changes you made to unit 101 ?")},
                  prompts.texts());
        page->unitBox->SetCurSelData(unit, 0);
    }
}

// A new LMR amount told while "Other Information" was never shown is the
// credit that page shows when it is, the credit letters read, and what the
// file's save keeps.
TEST_F(TenantFileTest, ANewLmrAmountReachesOtherInformationBeforeItIsShown)
{
    session.options[QStringLiteral("direct_lmr")] = QStringLiteral("1");
    sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = 1000 WHERE ID = %1").arg(tenant));
    CTenantSheet* sheet = openUnit(unit);
    ASSERT_NE(nullptr, sheet);
    auto* other = dynamic_cast<CTenantInfo2*>(sheet->otherInformationPage());
    ASSERT_NE(nullptr, other);
    ASSERT_FALSE(other->isCreated());

    // The posting raises the stored credit; the page hears the new amount.
    const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::enter(QStringLiteral("250.00")));
    // The code's name holds a "/": found by its text on the menu's first level.
    FooButton::setPopupHandler([](QMenu& menu) {
        for (const QAction* action : menu.actions())
            if (action->text().remove(QLatin1Char('&')) == QLatin1String("Transfer to/Charge LMR"))
                return action->data().toInt();
        return 0;
    });
    auto* button = info(sheet)->findChild<CTransactionButton*>(QStringLiteral("addTransaction"));
    ASSERT_NE(nullptr, button);
    button->resize(120, 24);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The tenant's new LMR amount is 1250.00")));
    ASSERT_EQ(1u, ledgerOf(tenant).size());
    EXPECT_EQ(QStringLiteral("250.00"), ledgerOf(tenant)[0].value(1));
    ASSERT_FALSE(other->isCreated());

    ht::FieldMap fields;
    sheet->mergeMenu(fields, nullptr);
    EXPECT_EQ(QStringLiteral("1250.00"), fields[QStringLiteral("LMR Credit")]);
    sheet->showPage(sheet->tabs()->indexOf(other));
    EXPECT_EQ(QStringLiteral("1250.00"), other->lmrCreditEdit()->text());
    prompts.clear();
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringLiteral("1250.00"),
              value(QStringLiteral("SELECT LMRCredit FROM tenantinfo WHERE ID = %1").arg(tenant)));
    session.options.remove(QStringLiteral("direct_lmr"));
}

}  // namespace
