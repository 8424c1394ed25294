// The locker editor as the office keeps its lockers: added and shared with a
// second property, refused as a duplicate, kept whole when a write fails,
// saved again without losing its tenant, and deleted.

#include "controls/tests/rename_script.h"
#include "core/db/function_rights.h"
#include "modules/Castova/locker_dlg.h"
#include "modules/Castova/tests/castova_test_support.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class LockerDlgTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        sql("DELETE FROM lockers");
        sql("DELETE FROM lockers_buildings");
        sql("DELETE FROM buildings");
        sql("DELETE FROM apts");
        sql("DELETE FROM tenantinfo");
        sql("DELETE FROM people");
        sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (71, 'Elm Court', 1), (72, 'Oak Row', 1)");
        sql("INSERT INTO tenantinfo (ID, AptID) VALUES (901, 101), (902, 201)");
        sql("INSERT INTO apts (ID, Name, BuildingID, TenantID, InDatabase) VALUES (101, '101', 71, 901, 1), "
            "(102, '102', 71, NULL, 1), (201, '201', 72, 902, 1)");
        sql("INSERT INTO people (TenantID, LastName, FirstName, Type) VALUES (901, 'Lee', 'Ann', 'Primary'), "
            "(902, 'Roy', 'Ben', 'Primary')");
        open(71);
    }
    void open(int building)
    {
        dialog = std::make_unique<CLockerDlg>(nullptr);
        dialog->m_pDB = &session;
        dialog->m_nBuildingID = building;
        dialog->show();
    }
    void chooseLocker(const QString& text)
    {
        const int row = dialog->lockerBox->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        dialog->lockerBox->setCurrentIndex(row);
        emit dialog->lockerBox->activated(row);
    }
    void share(const QString& property)
    {
        dialog->shareBox->setCurrentIndex(dialog->shareBox->findText(property));
        QTest::mouseClick(dialog->addShareButton, Qt::LeftButton);
    }
    void add(const QString& name)
    {
        chooseLocker("<Add New...>");
        QTest::keyClicks(dialog->nameEdit, name);
    }
    void save() { QTest::mouseClick(dialog->saveButton, Qt::LeftButton); }
    QStringList lockers()
    {
        QStringList list;
        for (const QStringList& row : rows("SELECT l.Name, l.building_id, IFNULL(l.tenantid, 0), "
                                           "(SELECT GROUP_CONCAT(building_id ORDER BY building_id) FROM "
                                           "lockers_buildings b WHERE b.locker_id = l.ID) FROM lockers l ORDER BY "
                                           "l.Name"))
            list << row.join('/');
        return list;
    }
    QStringList sharedTexts()
    {
        QStringList texts;
        for (int r = 0; r < dialog->sharedList->count(); ++r)
            texts << dialog->sharedList->item(r)->text();
        return texts;
    }

    std::unique_ptr<CLockerDlg> dialog;
};

TEST_F(LockerDlgTest, ALockerIsAddedSharedAndListedWithANameOfTenCharactersAtMost)
{
    EXPECT_FALSE(dialog->saveButton->isEnabled());
    add("Storage B-12 north");
    EXPECT_EQ(QStringLiteral("Storage B-"), dialog->nameEdit->text());
    share("Oak Row");
    share("Oak Row");
    EXPECT_EQ(QStringList({"Elm Court", "Oak Row"}), sharedTexts());
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(QStringList{"Storage B-/71/0/71,72"}, lockers());
    // Back to no locker, with the new one listed.
    EXPECT_EQ(-1, dialog->lockerBox->currentIndex());
    EXPECT_GE(dialog->lockerBox->findText("Storage B-"), 0);
    castova::test::screenshot(dialog.get(), QStringLiteral("locker_editor"));
}

TEST_F(LockerDlgTest, ADuplicateNameIsRefusedInItsPropertyOnlyAndOtherFailuresAreToldTheSameWay)
{
    add("L1");
    save();
    add("L1");
    save();
    EXPECT_EQ(QStringList{"A locker in the specified building already exists with that name. Please type in another "
                          "name."},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("L1"), dialog->nameEdit->text());
    EXPECT_TRUE(dialog->saveButton->isEnabled());

    // A refused link write: neither the locker nor its links are written, told with the same text.
    prompts.clear();
    failOn("lockers_buildings", "INSERT");
    dialog->nameEdit->setText("L2");
    save();
    EXPECT_EQ(QStringList{"A locker in the specified building already exists with that name. Please type in another "
                          "name."},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("L2"), dialog->nameEdit->text());
    EXPECT_EQ(QStringList{"L1/71/0/71"}, lockers());
    clearFailures();

    // The same name in another property is accepted.
    prompts.clear();
    dialog->propertyBox->setCurrentIndex(dialog->propertyBox->findText("Oak Row"));
    emit dialog->propertyBox->activated(dialog->propertyBox->currentIndex());
    add("L1");
    save();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringList({"L1/71/0/71", "L1/72/0/72"}), lockers());
}

TEST_F(LockerDlgTest, SavingAHeldLockerKeepsItsTenantUnlessAnotherIsChosen)
{
    // Held by a tenancy of the sharing property, which this property's tenant box does not list.
    sql("INSERT INTO lockers (ID, Name, building_id, tenantid, Price, Included) VALUES (5, 'K5', 71, 902, 12.50, 0)");
    sql("INSERT INTO lockers_buildings (building_id, locker_id) VALUES (71, 5), (72, 5)");
    open(71);
    chooseLocker("K5");
    EXPECT_EQ(QStringList({"Elm Court", "Oak Row"}), sharedTexts());
    EXPECT_EQ(-1, dialog->tenantBox->currentIndex());
    EXPECT_TRUE(dialog->saveButton->isEnabled());
    dialog->sharedList->setCurrentRow(1);
    QTest::mouseClick(dialog->removeShareButton, Qt::LeftButton);
    save();
    EXPECT_EQ(QStringList{"K5/71/902/71"}, lockers());
    EXPECT_EQ(QStringLiteral("12.50"), value("SELECT Price FROM lockers WHERE ID = 5"));

    chooseLocker("K5");
    const int row = dialog->tenantBox->findText("101", Qt::MatchStartsWith);
    ASSERT_GE(row, 0);
    dialog->tenantBox->setCurrentIndex(row);
    emit dialog->tenantBox->activated(row);
    save();
    EXPECT_EQ(QStringList{"K5/71/901/71"}, lockers());

    // Shown again, the tenant is the one chosen.
    chooseLocker("K5");
    EXPECT_EQ(row, dialog->tenantBox->currentIndex());
    // The home property cannot be taken off.
    dialog->sharedList->setCurrentRow(0);
    EXPECT_FALSE(dialog->removeShareButton->isEnabled());
}

TEST_F(LockerDlgTest, DeleteAsksAndRemovesTheLockerOnYesOnly)
{
    add("D1");
    save();
    chooseLocker("D1");
    prompts.answerNext(ht::IDNO);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    EXPECT_EQ(QStringList{"D1/71/0/71"}, lockers());
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Deletion of D1"), prompts.shown()[0].caption);
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);

    chooseLocker("D1");
    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(dialog->deleteButton, Qt::LeftButton);
    EXPECT_TRUE(lockers().isEmpty());
    EXPECT_LT(dialog->lockerBox->findText("D1"), 0);
    EXPECT_GE(dialog->lockerBox->findText("<Add New...>"), 0);
}

TEST_F(LockerDlgTest, RightsGateTheListAddingAndDeleting)
{
    sql("INSERT INTO lockers (ID, Name, building_id) VALUES (5, 'K5', 71)");
    sql("INSERT INTO lockers_buildings (building_id, locker_id) VALUES (71, 5)");
    // The property's only locker is shown on opening; "<Add New...>" is never chosen for the user.
    const struct {
        int withheld;
        bool listed;
        bool offersNew;
        bool deleteShown;
    } cases[] = {
        {0, true, true, true},
        {int(ht::Right::ListLockersParking), false, true, true},
        {int(ht::Right::AddLockersParking), true, false, true},
        {int(ht::Right::DeleteLockersParking), true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withheld);
        session.rights.assign(600, 1);
        session.rights[size_t(c.withheld)] = c.withheld == 0 ? 1 : 0;
        open(71);
        EXPECT_EQ(c.listed, dialog->lockerBox->findText("K5") >= 0);
        EXPECT_EQ(c.offersNew, dialog->lockerBox->findText("<Add New...>") >= 0);
        EXPECT_EQ(c.deleteShown, dialog->deleteButton->isVisibleTo(dialog.get()));
        EXPECT_EQ(c.listed ? QStringLiteral("K5") : QString(), dialog->lockerBox->currentText());
        EXPECT_EQ(c.listed, dialog->priceEdit->isEnabled());
    }
}

// Renamed from the locker list, a locker keeps its properties, and what
// another user changed in it since the list was filled.
TEST_F(LockerDlgTest, ARenameFromTheListWritesTheNameAlone)
{
    sql("INSERT INTO lockers (ID, Name, building_id, price) VALUES (5, 'K5', 71, 30), (6, 'K6', 71, 35)");
    sql("INSERT INTO lockers_buildings (building_id, locker_id) VALUES (71, 5), (72, 5)");
    open(71);
    sql("UPDATE lockers SET price = 33, tenantid = 901 WHERE ID = 5");
    dialog->lockerBox->setCurrentIndex(dialog->lockerBox->findText("K5"));
    ht::test::RenameScript script({QStringLiteral("K5A")});
    dialog->lockerBox->OnSubmenuRename();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ("K5A/33.00/901/71,72", value("SELECT CONCAT_WS('/', Name, price, tenantid, (SELECT GROUP_CONCAT("
                                           "building_id ORDER BY building_id) FROM lockers_buildings WHERE "
                                           "locker_id = 5)) FROM lockers WHERE ID = 5"));
    EXPECT_EQ(QStringLiteral("K5A"), dialog->lockerBox->currentText());
}

// A locker not read whole cannot be saved: not when its row was not read
// (Save would write its empty boxes: no tenant, "Price included in rent" off),
// nor when its shares were not (Save would take it off the other property).
TEST_F(LockerDlgTest, ALockerNotReadWholeCannotBeSaved)
{
    sql("INSERT INTO lockers (ID, Name, building_id, tenantid, price, included) VALUES (5, 'K5', 71, 901, 30, 1)");
    sql("INSERT INTO lockers_buildings (locker_id, building_id) VALUES (5, 71), (5, 72)");
    const QString stored = QStringLiteral("SELECT CONCAT_WS('/', price, included) FROM lockers");
    recordProblemReports();
    for (const char* table : {"lockers", "lockers_buildings"}) {
        SCOPED_TRACE(table);
        open(71);
        sql(QStringLiteral("RENAME TABLE %1 TO not_read").arg(QLatin1String(table)));
        chooseLocker("K5");
        sql(QStringLiteral("RENAME TABLE not_read TO %1").arg(QLatin1String(table)));
        EXPECT_FALSE(dialog->saveButton->isEnabled());
        EXPECT_FALSE(dialog->tenantBox->isEnabled());
        EXPECT_FALSE(dialog->addShareButton->isEnabled());
        save();
        EXPECT_EQ(QStringList{"K5/71/901/71,72"}, lockers());
        EXPECT_EQ(QStringLiteral("30.00/1"), value(stored));
    }
}

// A locker another user deleted after the list was loaded shows nothing to save.
TEST_F(LockerDlgTest, ALockerGoneSinceTheListWasLoadedCannotBeSaved)
{
    sql("INSERT INTO lockers (ID, Name, building_id, price) VALUES (5, 'K5', 71, 30), (6, 'K6', 71, 35)");
    open(71);
    sql("DELETE FROM lockers WHERE ID = 6");
    chooseLocker("K6");
    EXPECT_TRUE(dialog->priceEdit->text().isEmpty());
    EXPECT_FALSE(dialog->saveButton->isEnabled());
    chooseLocker("K5");
    EXPECT_EQ(QStringLiteral("30.00"), dialog->priceEdit->text());
    EXPECT_TRUE(dialog->saveButton->isEnabled());

    // Deleted after it was shown: Save writes nothing for it and says so.
    dialog->priceEdit->setText("32");
    share("Oak Row");
    sql("DELETE FROM lockers WHERE ID = 5");
    save();
    EXPECT_EQ(QStringList{"This locker was deleted by another user meanwhile; nothing was saved."}, prompts.texts());
    EXPECT_TRUE(lockers().isEmpty());
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM lockers_buildings"));
}

}  // namespace
