// The rights editor as an administrator works it in the program: users
// picked in the list pane, added, edited, renamed and deleted with their
// rights; what a limited editor may hand out; where the editor refuses to open.

#include "core/menu/export_menu.h"
#include "modules/Permissions/permission_access.h"
#include "modules/Permissions/tests/permissions_fixture.h"
#include "modules/Permissions/user_perm_dlg.h"
#include "platform/settings_store.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait_indicators.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using permissions::test::PermissionsTest;

// Drives the editor through its own widgets and then checks tables and accounts. Message boxes do
// not wait for a person: `prompts` keeps their texts and gives the answers, which a test queues
// before the click that asks.
class UserPermDlgTest : public PermissionsTest {
protected:
    // The editor as `by` (the suite's session unless given) opens it.
    CUserPermDlg& open(int userId = 0, DBPERM* by = nullptr)
    {
        // Replaces the editor of an earlier call and destroys it, so a reference that call
        // returned must not be used any more.
        view = std::make_unique<CUserPermDlg>();
        EXPORTMENU entry;
        // The entry's building_id carries the ID of the user to show, with 0 for a new one. The
        // entry lives until open() returns, so its pointer is good for this call alone.
        entry.building_id = userId;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->show();
        // The session comes last, once the ID is set and the view is shown. Where the editor
        // refuses the session's host, the view is no longer visible after open().
        view->OnUpdate(ht::ViewInterface::SessionHint, by ? by : &session, nullptr);
        QApplication::processEvents();
        return *view;
    }

    // Lets the editor fill a fresh list and returns its rows from top to bottom, so a comparison
    // also checks their order.
    QStringList listPane(int* current = nullptr)
    {
        QTreeWidget list;
        view->FillList(&list);
        QStringList rows;
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            rows << list.topLevelItem(row)->text(0);
        // The value stored with the current row: -1 for <Add New...>, otherwise the user's ID. 0
        // says that no row is current.
        if (current)
            *current = list.currentItem() ? list.currentItem()->data(0, Qt::UserRole).toInt() : 0;
        return rows;
    }

    // Texts in the order shown, unsorted here, so an expected {"Laundry", "Rent"} also checks that
    // the editor sorts by name.
    static QStringList rowsOf(const QTreeWidget* list)
    {
        QStringList names;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            names << list->topLevelItem(row)->text(0);
        return names;
    }

    static QStringList rowsOf(const QComboBox* box)
    {
        QStringList names;
        for (int row = 0; row < box->count(); ++row)
            names << box->itemText(row);
        return names;
    }

    // Replaces the selection. A name the list lacks is passed over without an error, and the
    // mistake then shows in what the next button moves.
    static void select(QTreeWidget* list, const QStringList& names)
    {
        list->clearSelection();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (names.contains(list->topLevelItem(row)->text(0)))
                list->topLevelItem(row)->setSelected(true);
    }

    // Goes through the box's index as a pick by hand does, so the unit lists follow. findText
    // gives -1 for an unknown name, which leaves the box with no property chosen.
    void chooseBuilding(const QString& name) { view->buildingBox->setCurrentIndex(view->buildingBox->findText(name)); }

    // ID order is the order of writing, so the tests that compare this list also fix the sequence
    // in which a save inserts its rows.
    std::vector<QStringList> recordRights(const QString& name)
    {
        return rows(
            QStringLiteral("SELECT TableID, RecordID FROM listperms WHERE UserName = '%1' ORDER BY ID").arg(name));
    }

    // Owns the editor between open() calls; the helpers above use it, so open() has to come first.
    std::unique_ptr<CUserPermDlg> view;
};

// Turns numbers into the text rows a query returns: {{5, 0}, {2, 8}} becomes {"5", "0"} and {"2",
// "8"}. The order is kept.
std::vector<QStringList> pairs(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<QStringList> rows;
    for (const auto& [table, record] : list)
        rows.push_back({QString::number(table), QString::number(record)});
    return rows;
}

TEST_F(UserPermDlgTest, AddsAUserWithAPasswordAndRights)
{
    CUserPermDlg& v = open();
    int current = 0;
    EXPECT_EQ(QStringList{"<Add New...>"}, listPane(&current));
    // The editor opened without a user stands on the <Add New...> row, whose value is -1.
    EXPECT_EQ(-1, current);
    const QString name = accountName(QStringLiteral("ann"));
    v.userNameEdit->setText(name);
    v.firstNameEdit->setText(QStringLiteral("Ann"));
    v.lastNameEdit->setText(QStringLiteral("Lee"));
    v.passwordEdit->setText(QStringLiteral("Ann-pass-1"));
    v.repeatEdit->setText(QStringLiteral("Ann-pass-1"));
    // rightBox takes the function number. click() acts as the mouse does and sets off the editor's
    // handlers for a click, which setChecked would not do.
    v.rightBox(3)->click();
    v.rightBox(13)->click();
    // With all units in all properties given, there is nothing left to choose by property, so the
    // box and the unit lists are switched off.
    v.allUnitsEverywhereCheck->click();
    EXPECT_FALSE(v.buildingBox->isEnabled());
    EXPECT_FALSE(v.otherUnitsList->isEnabled());
    select(v.otherCodesList, {"Rent", "Laundry"});
    v.allowCodesButton->click();
    // Sorted by name, though Rent was named first in the selection; a moved code also has to leave
    // the list it came from.
    EXPECT_EQ((QStringList{"Laundry", "Rent"}), rowsOf(v.allowedCodesList));
    EXPECT_EQ(QStringList{"Parking"}, rowsOf(v.otherCodesList));
    v.allReportsCheck->click();
    EXPECT_FALSE(v.otherReportsList->isEnabled());
    EXPECT_FALSE(v.allowReportsButton->isEnabled());
    // Taken before the save, which empties the fields.
    ht::test::saveScreenshot(&v, QStringLiteral("permissions_rights_editor"));
    v.saveButton->click();
    // A save that works says nothing. The texts are printed on failure because they name the
    // reason.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(
        QStringLiteral("Ann|Lee"),
        value(QStringLiteral("SELECT CONCAT(FirstName, '|', LastName) FROM users WHERE UserName = '%1'").arg(name)));
    // 3 and 13 as clicked, and the 85 the save adds, which comes last through the ORDER BY.
    EXPECT_EQ(
        (std::vector<QStringList>{{"3"}, {"13"}, {"85"}}),
        rows(QStringLiteral("SELECT FunctionID FROM permissions WHERE UserName = '%1' ORDER BY FunctionID").arg(name)));
    // After the leading (5, 0) come all units everywhere as (0, 0), Rent as code 7, Laundry as
    // code 9 and all reports as (4, 0). The codes are in ID order here, not in the name order of
    // the list.
    EXPECT_EQ(pairs({{5, 0}, {0, 0}, {2, 7}, {2, 9}, {4, 0}}), recordRights(name));
    EXPECT_TRUE(logsIn(name, QStringLiteral("Ann-pass-1")));
    // Ready for the next user; the pane lists the new one.
    EXPECT_TRUE(v.userNameEdit->text().isEmpty());
    EXPECT_EQ((QStringList{"<Add New...>", name}), listPane());
}

TEST_F(UserPermDlgTest, EditsRenamesAndDeletesAUserPickedInThePane)
{
    const QString name = accountName(QStringLiteral("bob"));
    const int id = addUser(name, QStringLiteral("Bob-pass-1"), {3});
    // Unit 12 is 102 in 12 Elm St and code 8 is Parking; both must turn up on the allowed side
    // once the user is loaded.
    sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES ('%1', 5, 0), ('%1', 1, 12), "
                       "('%1', 2, 8)")
            .arg(name));
    CUserPermDlg& v = open();
    listPane();
    // Stands for a click on the user's row in the pane.
    v.OnListPane(1, id);
    EXPECT_EQ(name, v.userNameEdit->text());
    EXPECT_TRUE(v.rightBox(3)->isChecked());
    EXPECT_FALSE(v.rightBox(13)->isChecked());
    EXPECT_EQ(QStringList{"Parking"}, rowsOf(v.allowedCodesList));
    int current = 0;
    // The pane is filled anew and must now mark the picked user, no longer the <Add New...> row.
    listPane(&current);
    EXPECT_EQ(id, current);

    // A property with no box chosen offers nothing to move.
    EXPECT_FALSE(v.allUnitsCheck->isEnabled());
    chooseBuilding(QStringLiteral("12 Elm St"));
    EXPECT_EQ(QStringList{"102"}, rowsOf(v.allowedUnitsList));
    EXPECT_EQ(QStringList{"101"}, rowsOf(v.otherUnitsList));
    // Giving the whole property takes in unit 12, so the save writes (0, 1) and no row (1, 12)
    // beside it.
    v.allUnitsCheck->click();
    EXPECT_FALSE(v.otherUnitsList->isEnabled());
    EXPECT_FALSE(v.allowUnitsButton->isEnabled());
    // The check box tells about the chosen property alone: set for the first one, it must be clear
    // again for the second, while the first one's choice is kept for the save.
    chooseBuilding(QStringLiteral("40 Oak Ave"));
    EXPECT_FALSE(v.allUnitsCheck->isChecked());
    select(v.otherUnitsList, {"A"});
    v.allowUnitsButton->click();
    // Takes in the Parking code as well: (2, 8) gives way to (2, 0).
    v.allCodesCheck->click();
    EXPECT_FALSE(v.otherCodesList->isEnabled());
    EXPECT_FALSE(v.takeCodesButton->isEnabled());

    const QString renamed = accountName(QStringLiteral("robert"));
    v.userNameEdit->setText(renamed);
    v.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // (0, 1) is the first property whole, (1, 21) unit A of the second and (2, 0) all codes. The
    // old (1, 12) and (2, 8) are covered by these and are gone.
    EXPECT_EQ(pairs({{5, 0}, {0, 1}, {1, 21}, {2, 0}}), recordRights(renamed));
    EXPECT_TRUE(recordRights(name).empty());
    // The password fields were left alone, so the old password has to work under the new name.
    EXPECT_TRUE(logsIn(renamed, QStringLiteral("Bob-pass-1")));
    EXPECT_TRUE(serverHosts(name).isEmpty());

    // The rename kept the ID, so the same one finds the user under his new name.
    v.OnListPane(1, id);
    EXPECT_EQ(renamed, v.userNameEdit->text());
    // Queued before the click, because the question is asked while click() is still running.
    prompts.answerNext(ht::IDYES);
    v.deleteButton->click();
    // The question is the sole text: a deletion that also drops the account adds no notice.
    EXPECT_EQ(QStringList{"Are you sure you would like to delete the selected users? "}, prompts.texts());
    EXPECT_EQ(0, count(QStringLiteral("users"), renamed));
    EXPECT_EQ(0, count(QStringLiteral("permissions"), renamed));
    EXPECT_EQ(0, count(QStringLiteral("listperms"), renamed));
    EXPECT_TRUE(serverHosts(renamed).isEmpty());
    EXPECT_EQ(QStringList{"<Add New...>"}, listPane());
}

// With "Show Wait Dialog" on, the reads of a picked user's rights show the
// wait indicator over the editor.
TEST_F(UserPermDlgTest, LoadingAUserShowsTheWaitIndicatorOverTheEditor)
{
    const QString name = accountName(QStringLiteral("dave"));
    const int id = addUser(name, QStringLiteral("Dave-pass-1"), {3});
    sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES ('%1', 5, 0), ('%1', 2, 8)")
            .arg(name));
    CUserPermDlg& v = open();
    QList<QWidget*> owners;
    {
        // The block limits the watch to the loading of the user. The owners are copied out because
        // `watch` is gone after the block.
        const ht::test::WaitIndicatorOwners watch;
        v.OnListPane(1, id);
        owners = watch.owners();
    }
    EXPECT_EQ(name, v.userNameEdit->text());
    EXPECT_TRUE(v.rightBox(3)->isChecked());
    EXPECT_EQ(QStringList{"Parking"}, rowsOf(v.allowedCodesList));
    // Without this the loop below would pass on an empty list, that is, with no indicator shown.
    ASSERT_FALSE(owners.isEmpty());
    for (QWidget* owner : owners)
        EXPECT_EQ(&v, owner);
}

// The danger here is a save of half-read rights: what the editor shows after a failed read is not
// what the user holds, and writing it back would take rights away.
TEST_F(UserPermDlgTest, AUserWhoseRightsCouldNotBeReadIsNotSaved)
{
    const QString name = accountName(QStringLiteral("carol"));
    const int id = addUser(name, QStringLiteral("Carol-pass-1"), {3});
    sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES ('%1', 5, 0), ('%1', 2, 8)")
            .arg(name));
    CUserPermDlg& v = open();
    listPane();
    // The rights' table cannot be read while the user is loaded.
    sql(QStringLiteral("RENAME TABLE permissions TO permissions_away"));
    // The table is missing just for this call. It is back before the save, so the database would
    // accept the writes and the editor itself has to remember that the read failed.
    v.OnListPane(1, id);
    sql(QStringLiteral("RENAME TABLE permissions_away TO permissions"));
    // Drops what the failed read reported, so the text looked for below comes from the save.
    prompts.clear();
    v.saveButton->click();
    EXPECT_TRUE(prompts.texts().contains(
        QStringLiteral("The user's rights could not be read, so nothing was saved. Please open the user again.")))
        << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pairs({{5, 0}, {2, 8}}), recordRights(name));
    // Still the one row that addUser wrote. A save that went through would have shown here at
    // once, as it adds right 85.
    EXPECT_EQ((std::vector<QStringList>{{"3"}}),
              rows(QStringLiteral("SELECT FunctionID FROM permissions WHERE UserName = '%1'").arg(name)));
}

TEST_F(UserPermDlgTest, ADeletionWhoseAccountDropTheServerRefusesSaysSoAndLeavesTheAccountLocked)
{
    const QString clerk = accountName(QStringLiteral("dee"));
    const int id = addUser(clerk, QStringLiteral("Dee-pass-1"), {3});
    const QString manager = accountName(QStringLiteral("max"));
    addUser(manager, QStringLiteral("Max-pass-1"), {15});
    // Before the login below, as the server takes an account's global privileges when it connects.
    mayLockButNotDropAccounts(manager);
    permissions::test::LoginSession login(manager, QStringLiteral("Max-pass-1"), databaseName());
    ASSERT_TRUE(login.connected());
    // Opens the rights inside the program alone; what the manager may do on the server stays as it
    // was set above.
    grantEverything(login.session());
    login.session().options[QStringLiteral("use_last_query")] = QStringLiteral("0");

    // The editor works through the manager's connection, so it is his account that the server
    // refuses the drop.
    CUserPermDlg& v = open(0, &login.session());
    listPane();
    v.OnListPane(1, id);
    // Stops here if another user or none is loaded, since the next click deletes whoever is shown.
    ASSERT_EQ(clerk, v.userNameEdit->text());
    prompts.answerNext(ht::IDYES);
    v.deleteButton->click();
    const QStringList told = prompts.texts();
    // The question and then the notice. The assertion also guards told[0] and told[1] below
    // against a shorter list.
    ASSERT_EQ(2, told.size()) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("Are you sure you would like to delete the selected users? "), told[0]);
    EXPECT_TRUE(told[1].startsWith(QStringLiteral("The user is deleted and can no longer log in, but the database "
                                                  "account could not be dropped")))
        << told[1].toStdString();
    // The user is gone from the list and the rows; the account stays, locked.
    EXPECT_EQ(0, count(QStringLiteral("users"), clerk));
    // The list is built from the rows, so the clerk is off it while his account still exists.
    EXPECT_EQ((QStringList{"<Add New...>", manager}), listPane());
    EXPECT_EQ(QStringList{"%"}, serverHosts(clerk));
    EXPECT_TRUE(accountLocked(clerk));
    EXPECT_FALSE(logsIn(clerk, QStringLiteral("Dee-pass-1")));
}

TEST_F(UserPermDlgTest, AskedBeforeEditPermissionsAndTheAdministratorStays)
{
    // Rows alone, with no database account; the check at the end is that these rows are still
    // there.
    sql(QStringLiteral("INSERT INTO users (ID, UserName) VALUES (1, 'habitrack')"));
    sql(QStringLiteral("INSERT INTO permissions (UserName, FunctionID) VALUES ('habitrack', 15)"));
    CUserPermDlg& v = open(1);
    EXPECT_EQ(QStringLiteral("habitrack"), v.userNameEdit->text());
    EXPECT_TRUE(v.rightBox(15)->isChecked());
    // Taking the right away asks nothing; the question belongs to giving it.
    v.rightBox(15)->click();
    EXPECT_FALSE(v.rightBox(15)->isChecked());
    EXPECT_TRUE(prompts.texts().isEmpty());
    prompts.answerNext(ht::IDNO);
    // The click ticks the box before the question is answered, so a No has to clear it again.
    v.rightBox(15)->click();
    EXPECT_EQ(QStringList{"Are you sure you would like to let this user access user permissions? This should only be "
                          "granted to administrators."},
              prompts.texts());
    // No is the default, so a press of Enter does not hand out the right.
    EXPECT_EQ(ht::IDNO, prompts.shown().front().defaultAnswer);
    EXPECT_FALSE(v.rightBox(15)->isChecked());
    // The box and the record behind it must agree: what is saved is the record, not the look of
    // the box.
    EXPECT_EQ(0, v.user().rights[15]);
    prompts.answerNext(ht::IDYES);
    v.rightBox(15)->click();
    EXPECT_TRUE(v.rightBox(15)->isChecked());
    EXPECT_EQ(1, v.user().rights[15]);
    // Leaves the list empty so that it holds the texts of the deletion alone.
    prompts.clear();

    prompts.answerNext(ht::IDYES);
    v.deleteButton->click();
    // The question comes first even for the administrator; his Yes is then met with the refusal
    // and no row is touched.
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the selected users? ",
                           "You cannot remove the Administrator."}),
              prompts.texts());
    EXPECT_EQ(1, count(QStringLiteral("users"), QStringLiteral("habitrack")));
    EXPECT_EQ(1, count(QStringLiteral("permissions"), QStringLiteral("habitrack")));
}

// Every right, code, report and unit of a listed property may be handed out
// by whoever edits permissions; the properties listed are those he sees.
TEST_F(UserPermDlgTest, ALimitedEditorHandsOutEveryRightButOnlyThePropertiesHeSees)
{
    // He holds Edit Permissions and View Units, the first property whole, unit B
    // of the second, the rent code and one report.
    session.rights.assign(600, 0);
    // Rights go by function number. The next four lines go by the same TableID as listperms: 0 for
    // whole properties, 1 for units, 2 for codes and 4 for reports.
    session.rights[15] = session.rights[3] = 1;
    session.listPerms[0] = {QStringLiteral("1"), 0};
    session.listPerms[1] = {QStringLiteral("22"), 0};
    session.listPerms[2] = {QStringLiteral("7"), 0};
    session.listPerms[4] = {QStringLiteral("31"), 0};
    // A third property that the editor holds nothing of. Its unit X has ID 31, the number he holds
    // as a report, and that must not make the property visible to him.
    sql(QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (3, '9 Ash Rd')"));
    sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (23, 'C', 2), (31, 'X', 3)"));
    // The user holds the parking code and unit A of the second property, which the editor cannot see.
    const QString name = accountName(QStringLiteral("cy"));
    // Right 42 is not touched in the editor, so it has to come through the save unchanged.
    const int id = addUser(name, QStringLiteral("Cy-pass-1"), {3, 42});
    sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES ('%1', 5, 0), ('%1', 1, 21), "
                       "('%1', 2, 8)")
            .arg(name));
    CUserPermDlg& v = open(id);
    // He holds 3 but neither 13 nor 38; the boxes are open to him all the same.
    for (const int right : {3, 13, 38})
        EXPECT_TRUE(v.rightBox(right)->isEnabled()) << right;
    EXPECT_TRUE(v.allUnitsEverywhereCheck->isEnabled());
    EXPECT_TRUE(v.allCodesCheck->isEnabled());
    EXPECT_TRUE(v.allReportsCheck->isEnabled());
    // 40 Oak Ave is listed on the strength of one unit, while 9 Ash Rd stays out.
    EXPECT_EQ((QStringList{"12 Elm St", "40 Oak Ave"}), rowsOf(v.buildingBox));
    EXPECT_EQ((QStringList{"Laundry", "Rent"}), rowsOf(v.otherCodesList));
    EXPECT_EQ(QStringList{"Parking"}, rowsOf(v.allowedCodesList));
    EXPECT_EQ((QStringList{"Arrears", "Rent Roll"}), rowsOf(v.otherReportsList));
    chooseBuilding(QStringLiteral("12 Elm St"));
    EXPECT_TRUE(v.allUnitsCheck->isEnabled());
    v.allUnitsCheck->click();
    // A property seen through one unit: its every unit but the user's own A, and all of them at once.
    chooseBuilding(QStringLiteral("40 Oak Ave"));
    // Unit A is on neither side: the user holds it, so it is not offered, and the editor cannot
    // see it, so it is not shown as allowed. C is offered though the editor does not hold it.
    EXPECT_EQ((QStringList{"B", "C"}), rowsOf(v.otherUnitsList));
    EXPECT_EQ(QStringList{}, rowsOf(v.allowedUnitsList));
    EXPECT_TRUE(v.allUnitsCheck->isEnabled());
    v.allUnitsCheck->click();

    // The rights, the code, both properties and all reports are given; unit A stays.
    v.rightBox(13)->click();
    select(v.otherCodesList, {"Rent"});
    v.allowCodesButton->click();
    v.allReportsCheck->click();
    v.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(
        (std::vector<QStringList>{{"3"}, {"13"}, {"42"}, {"85"}}),
        rows(QStringLiteral("SELECT FunctionID FROM permissions WHERE UserName = '%1' ORDER BY FunctionID").arg(name)));
    // Both properties whole, Rent added to the Parking code the user had, and all reports. (1, 21)
    // comes last: it is the hidden unit A, carried over although (0, 2) already covers it.
    EXPECT_EQ(pairs({{5, 0}, {0, 1}, {0, 2}, {2, 7}, {2, 8}, {4, 0}, {1, 21}}), recordRights(name));

    // All units in all properties too.
    CUserPermDlg& again = open(id);
    // The second open() destroyed the first editor, so `v` is no longer valid from here on.
    again.allUnitsEverywhereCheck->click();
    again.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // (0, 0) takes the place of (0, 1) and (0, 2), while the hidden (1, 21) is carried over once
    // more.
    EXPECT_EQ(pairs({{5, 0}, {0, 0}, {2, 7}, {2, 8}, {4, 0}, {1, 21}}), recordRights(name));
}

// The editor itself refuses only on the hosted service's first host. Who may
// open it at all is the right of its ribbon entry, which the frame checks
// before the view is made (permissions_exports_test.cpp).
TEST_F(UserPermDlgTest, RefusesToOpenOnlyOnTheHostedServicesFirstHost)
{
    // The second case drops right 15 and still expects the editor to open, which shows that it
    // does not check the right itself.
    const struct {
        const char* what;
        bool editPermissions;
        const char* hostSetting;  // the hosted service's host that is the session's, if any
        bool opens;
    } cases[] = {
        {"own server", true, nullptr, true},
        {"own server, opened without the right", false, nullptr, true},
        {"the hosted service's first host", true, "HostedServiceHost1", false},
        {"its second host works as one's own", true, "HostedServiceHost2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        session.rights[15] = c.editPermissions ? 1 : 0;
        // Both settings are written in each round, so nothing stays from the round before: the one
        // named by the case gets this session's host and the other is reset.
        for (const char* setting : {"HostedServiceHost1", "HostedServiceHost2"})
            ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QString::fromLatin1(setting),
                                           c.hostSetting && qstrcmp(setting, c.hostSetting) == 0 ? session.GetHost()
                                                                                                 : QString());
        open();
        EXPECT_EQ(c.opens, view->isVisible());
        // The suite's two properties when the editor opens. A refused editor has loaded none, so
        // it is not merely hidden.
        EXPECT_EQ(c.opens ? 2 : 0, view->buildingBox->count());
        EXPECT_EQ(c.opens ? QStringList() : QStringList{ht::permissions::hostedServiceRefusal()}, prompts.texts());
    }
}

TEST_F(UserPermDlgTest, TheAccountingRightsComeBackOnlyWithOK)
{
    CUserPermDlg& v = open();
    struct Case {
        const char* button;
        int jobs;
    };
    // Cancel goes first on the same editor: after OK, rights[52] would already be 1 and a Cancel
    // that wrongly kept the tick could not be told apart.
    for (const Case& c : {Case{"Cancel", 0}, Case{"OK", 1}}) {
        SCOPED_TRACE(c.button);
        QString title;
        // Set up before the click because the dialog is modal and click() does not return until it
        // closes. The timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&title, c] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Nothing is clicked if no dialog came up; `title` stays empty and the check on it
            // fails after the click.
            if (!dialog)
                return;
            title = dialog->windowTitle();
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                if (box->text() == QStringLiteral("Jobs"))
                    box->setChecked(true);
            ht::test::saveScreenshot(dialog, QStringLiteral("permissions_accounting"));
            // The & that marks a button's shortcut is taken out first, so a caption like &OK still
            // matches OK.
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text().remove(QLatin1Char('&')) == QString::fromLatin1(c.button)) {
                    button->click();
                    // The click has closed the dialog, so the loop does not go on through its
                    // buttons.
                    return;
                }
        });
        v.accountingButton->click();
        EXPECT_EQ(QStringLiteral("Accounting Permissions"), title);
        // The Jobs box belongs to right 52: still 0 after Cancel, 1 after OK. Right 15 stays 0 in
        // both rounds, as the dialog must not touch rights outside its own.
        EXPECT_EQ(c.jobs, v.user().rights[52]);
        EXPECT_EQ(0, v.user().rights[15]);
    }
}

}  // namespace
