// The parking-spot view as the office keeps its spots through the frame's list
// pane: added and shared, refused as a duplicate, kept whole when a write
// fails, a held spot repriced with its tenant and vehicle kept, a shared spot
// saved from the other property, and deleted.

#include "core/menu/export_menu.h"
#include "modules/Castova/parking_view.h"
#include "modules/Castova/tests/castova_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "controls/parsed_edit.h"

namespace {

class ParkingViewTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        for (const char* table : {"parking", "parking_building", "buildings", "apts", "tenantinfo", "people"})
            sql(QStringLiteral("DELETE FROM ") + table);
        sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (71, 'Elm Court', 1), (72, 'Oak Row', 1)");
        sql("INSERT INTO tenantinfo (ID, AptID) VALUES (901, 101)");
        sql("INSERT INTO apts (ID, Name, BuildingID, TenantID, InDatabase) VALUES (101, '101', 71, 901, 1)");
        sql("INSERT INTO people (TenantID, LastName, FirstName, Type) VALUES (901, 'Lee', 'Ann', 'Primary')");
        open(71);
    }
    void open(int building)
    {
        view = std::make_unique<CParking>();
        EXPORTMENU entry;
        entry.context_building_id = building;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        view->show();
    }
    // The pane as the frame fills it; the row with `text` picked.
    void pick(const QString& text)
    {
        QTreeWidget pane;
        view->FillList(&pane);
        const int id = paneValue(pane, text);
        ASSERT_NE(-100, id) << text.toStdString();
        view->OnListPane(1, id);
    }
    QStringList pane()
    {
        QTreeWidget list;
        view->FillList(&list);
        QStringList texts;
        for (int r = 0; r < list.topLevelItemCount(); ++r)
            texts << list.topLevelItem(r)->text(0) + "|" + list.topLevelItem(r)->text(1);
        return texts;
    }
    void share(const QString& property)
    {
        view->shareBox->setCurrentIndex(view->shareBox->findText(property));
        QTest::mouseClick(view->addShareButton, Qt::LeftButton);
    }
    void add(const QString& name, const QString& price, const QString& location)
    {
        pick("<Add New...>");
        QTest::keyClicks(view->nameEdit, name);
        view->priceEdit->setText(price);
        view->locationBox->setCurrentText(location);
    }
    void save() { QTest::mouseClick(view->saveButton, Qt::LeftButton); }
    QStringList spots()
    {
        QStringList list;
        for (const QStringList& row :
             rows("SELECT p.Name, p.BuildingID, IFNULL(p.tenantid, 0), p.Price, IFNULL(p.Location, ''), "
                  "p.licensePlate, p.car, (SELECT GROUP_CONCAT(buildingid ORDER BY buildingid) FROM parking_building "
                  "b WHERE b.parkingid = p.ID) FROM parking p ORDER BY p.Name"))
            list << row.join('/');
        return list;
    }

    std::unique_ptr<CParking> view;
};

TEST_F(ParkingViewTest, ASpotIsAddedSharedAndListedUnderBothProperties)
{
    EXPECT_EQ(QStringList{"<Add New...>|"}, pane());
    add("P1", "25.00", "Garage");
    EXPECT_TRUE(view->saveButton->isEnabled());
    share("Oak Row");
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(QStringList{"P1/71/0/25.00/Garage///71,72"}, spots());
    EXPECT_EQ(QStringList({"<Add New...>|", "P1|Garage"}), pane());
    open(72);
    EXPECT_EQ(QStringList({"<Add New...>|", "P1|Garage"}), pane());
    pick("P1");
    EXPECT_EQ(QStringLiteral("P1"), view->nameEdit->text());
    EXPECT_EQ(QStringLiteral("N/A"), view->tenantText->text());
    castova::test::screenshot(view.get(), QStringLiteral("parking_view"));
}

TEST_F(ParkingViewTest, ADuplicateNameIsRefusedAndOtherFailuresKeepTheValuesAndSaySo)
{
    add("P1", "25", "Indoor");
    save();
    add("P1", "30", "Outdoor");
    save();
    EXPECT_EQ(QStringList{"A parking spot in the specified property already exists with that name. Please type in "
                          "another name."},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("P1"), view->nameEdit->text());
    EXPECT_EQ(QStringLiteral("30"), view->priceEdit->text());
    EXPECT_EQ(QStringLiteral("Outdoor"), view->locationBox->currentText());

    // A refused link write on an existing spot: its row is not changed either, and the values stay.
    prompts.clear();
    pick("P1");
    view->priceEdit->setText("99");
    failOn("parking_building", "INSERT");
    save();
    EXPECT_EQ(QStringList{"The parking spot could not be saved. Your changes are still shown."}, prompts.texts());
    EXPECT_EQ(QStringLiteral("99"), view->priceEdit->text());
    EXPECT_EQ(QStringLiteral("P1"), view->nameEdit->text());
    EXPECT_EQ(QStringList{"P1/71/0/25.00/Indoor///71"}, spots());
}

TEST_F(ParkingViewTest, RepricingAHeldSpotKeepsItsTenantAndVehicle)
{
    sql("INSERT INTO parking (ID, Name, BuildingID, TenantID, Price, Location, LicensePlate, car, other, license) "
        "VALUES (8, 'P8', 71, 901, 40, 'Covered', 'ABC 123', 'Blue Civic', 'roof rack', 'D1234')");
    sql("INSERT INTO parking_building (buildingid, parkingid) VALUES (71, 8)");
    open(71);
    pick("P8");
    EXPECT_EQ(QStringLiteral("101"), view->unitText->text());
    EXPECT_EQ(QStringLiteral("Lee, Ann"), view->tenantText->text());
    EXPECT_EQ(QStringLiteral("Covered"), view->locationBox->currentText());
    view->priceEdit->setText("45.5");
    save();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringList{"P8/71/901/45.50/Covered/ABC 123/Blue Civic/71"}, spots());
    EXPECT_EQ(QStringLiteral("roof rack|D1234"), value("SELECT CONCAT(other, '|', license) FROM parking WHERE ID = 8"));
}

// "Price included in rent" is left as the last spot shown had it, for the next
// new spot to take or change.
TEST_F(ParkingViewTest, ANewSpotStartsWithTheIncludedTickLastShown)
{
    sql("INSERT INTO parking (ID, Name, BuildingID, Price, Included, Location) VALUES (8, 'P8', 71, 40, 1, 'Covered')");
    sql("INSERT INTO parking_building (buildingid, parkingid) VALUES (71, 8)");
    open(71);
    pick("P8");
    EXPECT_TRUE(view->includedCheck->isChecked());
    add("P9", "10.00", "Garage");
    EXPECT_TRUE(view->includedCheck->isChecked());
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ("1", value("SELECT Included FROM parking WHERE Name = 'P9'"));
}

TEST_F(ParkingViewTest, ASharedSpotSavedFromTheOtherPropertyKeepsItsHome)
{
    sql("INSERT INTO parking (ID, Name, BuildingID, Price, Location) VALUES (9, 'S9', 71, 10, 'Outdoor')");
    sql("INSERT INTO parking_building (buildingid, parkingid) VALUES (71, 9), (72, 9)");
    open(72);
    pick("S9");
    QStringList shared;
    for (int r = 0; r < view->sharedList->count(); ++r)
        shared << view->sharedList->item(r)->text();
    EXPECT_EQ(QStringList({"Oak Row", "Elm Court"}), shared);
    // Neither the property shown nor the spot's home can be taken off.
    for (int r : {0, 1}) {
        view->sharedList->setCurrentRow(r);
        EXPECT_FALSE(view->removeShareButton->isEnabled()) << r;
    }
    view->priceEdit->setText("12");
    save();
    EXPECT_EQ(QStringList{"S9/71/0/12.00/Outdoor///71,72"}, spots());
}

TEST_F(ParkingViewTest, DeleteAsksAndRemovesTheSpotOnYes)
{
    add("D1", "5", "Indoor");
    save();
    pick("D1");
    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(view->deleteButton, Qt::LeftButton);
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Deletion of D1"), prompts.shown()[0].caption);
    EXPECT_TRUE(spots().isEmpty());
    EXPECT_EQ(QStringList{"<Add New...>|"}, pane());
}

// A property's only spot is shown when the property is; "<Add New...>" is never chosen for the user.
TEST_F(ParkingViewTest, APropertysOnlySpotIsShownWithIt)
{
    sql("INSERT INTO parking (ID, Name, BuildingID, Price, Location) VALUES (8, 'P8', 71, 40, 'Covered')");
    sql("INSERT INTO parking_building (buildingid, parkingid) VALUES (71, 8)");
    const struct {
        int property;
        const char* shown;
        const char* price;
    } cases[] = {{71, "P8", "40.00"}, {72, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        open(c.property);
        EXPECT_EQ(QLatin1String(c.shown), view->spotBox->currentText());
        EXPECT_EQ(QLatin1String(c.shown), view->nameEdit->text());
        EXPECT_EQ(QLatin1String(c.price), view->priceEdit->text());
        EXPECT_EQ(*c.shown != 0, view->nameEdit->isEnabled());
    }
}

// A spot whose row was not read shows nothing to save, so Save cannot blank
// it: neither after a failed read nor for a spot deleted before it was shown.
// One deleted after it was shown is refused at Save, and the user told.
TEST_F(ParkingViewTest, ASpotNotReadCannotBeSavedAndOneDeletedMeanwhileIsRefused)
{
    sql("INSERT INTO parking (ID, Name, BuildingID, TenantID, Price, Location) VALUES "
        "(8, 'P8', 71, 901, 40, 'Covered'), (9, 'P9', 71, NULL, 30, 'Garage')");
    sql("INSERT INTO parking_building (buildingid, parkingid) VALUES (71, 8), (72, 8), (71, 9)");
    open(71);
    QTreeWidget list;
    view->FillList(&list);
    recordProblemReports();
    sql("RENAME TABLE parking TO parking_away");
    view->OnListPane(1, paneValue(list, "P8"));
    sql("RENAME TABLE parking_away TO parking");
    sql("DELETE FROM parking WHERE ID = 9");
    for (const char* spot : {"P8", "P9"}) {
        SCOPED_TRACE(spot);
        if (QLatin1String(spot) == QLatin1String("P9"))
            view->OnListPane(1, paneValue(list, spot));
        EXPECT_FALSE(view->saveButton->isEnabled());
        EXPECT_FALSE(view->nameEdit->isEnabled());
        EXPECT_FALSE(view->priceEdit->isEnabled());
        save();
        EXPECT_EQ(QStringList{"P8/71/901/40.00/Covered///71,72"}, spots());
        EXPECT_EQ("1", value("SELECT COUNT(*) FROM parking_building WHERE parkingid = 9"));
    }

    pick("P8");
    ASSERT_TRUE(view->priceEdit->isEnabled());
    view->priceEdit->setText("45");
    sql("DELETE FROM parking WHERE ID = 8");
    prompts.clear();
    save();
    EXPECT_EQ(QStringList{"This parking spot was deleted by another user meanwhile; nothing was saved."},
              prompts.texts());
    EXPECT_TRUE(spots().isEmpty());
    EXPECT_EQ(QStringLiteral("45"), view->priceEdit->text());
}

// A spot whose shares were not read shows its own property alone: saving it
// would take it off the others, so it cannot be saved either.
TEST_F(ParkingViewTest, ASpotWhoseSharesWereNotReadCannotBeSaved)
{
    sql("INSERT INTO parking (ID, Name, BuildingID, TenantID, Price, Location) VALUES (8, 'P8', 71, 901, 40, "
        "'Covered')");
    sql("INSERT INTO parking_building (buildingid, parkingid) VALUES (71, 8), (72, 8)");
    open(71);
    QTreeWidget list;
    view->FillList(&list);
    recordProblemReports();
    sql("RENAME TABLE parking_building TO parking_building_away");
    view->OnListPane(1, paneValue(list, "P8"));
    sql("RENAME TABLE parking_building_away TO parking_building");
    EXPECT_FALSE(view->saveButton->isEnabled());
    EXPECT_FALSE(view->priceEdit->isEnabled());
    EXPECT_FALSE(view->addShareButton->isEnabled());
    save();
    EXPECT_EQ(QStringList{"P8/71/901/40.00/Covered///71,72"}, spots());
}

TEST_F(ParkingViewTest, WithoutAPropertyThePaneAsksForOne)
{
    open(0);
    EXPECT_EQ(QStringList{"Please select a property|"}, pane());
    EXPECT_FALSE(view->nameEdit->isEnabled());
}

}  // namespace
