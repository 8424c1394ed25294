// The list of users as an administrator works it: the rows, the buttons that
// follow the selection, and removing users with their accounts and rows,
// the Administrator never.

#include "modules/Permissions/permission_dlg.h"
#include "modules/Permissions/tests/permissions_fixture.h"
#include "tests/support/cell_tip.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using permissions::test::PermissionsTest;

// Gives each test one dialog on the fixture's session, with helpers that read and set the rows by
// user name. open() must come first, as listed() and select() use the dialog it makes.
class PermissionDlgTest : public PermissionsTest {
protected:
    CPermissionDlg& open()
    {
        dialog = std::make_unique<CPermissionDlg>();
        // The dialog gets its session before it is shown, and the events are then processed so
        // that the tests look at a list that has settled.
        dialog->m_pDB = &session;
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }

    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < dialog->list->topLevelItemCount(); ++row)
            names << dialog->list->topLevelItem(row)->text(0);
        return names;
    }

    void select(const QStringList& names)
    {
        // The names given become the whole selection, not an addition to it. An empty list leaves
        // nothing selected, and a name without a row is passed over.
        dialog->list->clearSelection();
        for (int row = 0; row < dialog->list->topLevelItemCount(); ++row)
            if (names.contains(dialog->list->topLevelItem(row)->text(0)))
                dialog->list->topLevelItem(row)->setSelected(true);
    }

    // Owned here, so the reference from open() holds until the next open() or the end of the test.
    std::unique_ptr<CPermissionDlg> dialog;
};

TEST_F(PermissionDlgTest, ListsTheUsersAndTheButtonsFollowTheSelection)
{
    // The expected order follows the ids 1, 4, 5 and not the alphabet, where "ann" would come
    // before "habitrack".
    sql(QStringLiteral("INSERT INTO users (ID, UserName, LastName, FirstName) VALUES (1, 'habitrack', 'Office', ''), "
                       "(4, 'ann', 'Lee', 'Ann'), (5, 'bob', 'Roy', 'Bob')"));
    CPermissionDlg& d = open();
    EXPECT_EQ(QStringLiteral("Permissions"), d.windowTitle());
    EXPECT_EQ((QStringList{"habitrack", "ann", "bob"}), listed());
    EXPECT_EQ(QStringLiteral("Lee"), d.list->topLevelItem(1)->text(1));
    EXPECT_EQ(QStringLiteral("Ann"), d.list->topLevelItem(1)->text(2));
    // The first column also carries the user's id as data, 4 for "ann", apart from the text shown.
    EXPECT_EQ(4, d.list->topLevelItem(1)->data(0, Qt::UserRole).toInt());
    EXPECT_FALSE(d.editButton->isEnabled());
    EXPECT_FALSE(d.deleteButton->isEnabled());
    select({"ann"});
    EXPECT_TRUE(d.editButton->isEnabled());
    EXPECT_TRUE(d.deleteButton->isEnabled());
    // Edit works on exactly one user and Delete on one or more, so a second selected row turns off
    // only Edit.
    select({"ann", "bob"});
    EXPECT_FALSE(d.editButton->isEnabled());
    EXPECT_TRUE(d.deleteButton->isEnabled());
    ht::test::saveScreenshot(&d, QStringLiteral("permissions_user_list"));
    select({});
    EXPECT_FALSE(d.editButton->isEnabled());
    EXPECT_FALSE(d.deleteButton->isEnabled());
}

TEST_F(PermissionDlgTest, ANameTooLongForItsColumnShowsWholeInATip)
{
    sql(QStringLiteral("INSERT INTO users (ID, UserName, LastName, FirstName) VALUES (4, 'ann', 'Lee', 'Ann')"));
    CPermissionDlg& d = open();
    // At 12 pixels the column cannot show the name whole, which is the case the tip is for.
    d.list->setColumnWidth(0, 12);
    EXPECT_EQ(QStringLiteral("ann"), cellTip(d.list, 0, 0));
    // A row activates on one click.
    EXPECT_TRUE(d.list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, d.list));
}

// A click on a row selects it for "&Edit" and "&Delete" (Control adds rows);
// neither a click nor a double click opens anything or ends the list.
TEST_F(PermissionDlgTest, ClicksSelectRowsAndOpenNothing)
{
    sql(QStringLiteral("INSERT INTO users (ID, UserName, LastName, FirstName) VALUES (4, 'ann', 'Lee', 'Ann'), "
                       "(5, 'bob', 'Roy', 'Bob')"));
    CPermissionDlg& d = open();
    // visualItemRect gives viewport coordinates, so the clicks below are sent to the viewport and
    // not to the list widget.
    const auto rowPoint = [&d](int row) { return d.list->visualItemRect(d.list->topLevelItem(row)).center(); };
    int activations = 0;
    // Counts the activations so that the test can tell a list that ignores clicks from one that
    // activates while the dialog does nothing.
    QObject::connect(d.list, &QTreeWidget::itemActivated, &d, [&activations] { ++activations; });

    QTest::mouseClick(d.list->viewport(), Qt::LeftButton, {}, rowPoint(0));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QList<QTreeWidgetItem*>{d.list->topLevelItem(0)}, d.list->selectedItems());
    EXPECT_TRUE(d.editButton->isEnabled());
    EXPECT_TRUE(d.deleteButton->isEnabled());

    // With Control the second row joins the first, and two selected rows disable Edit again.
    QTest::mouseClick(d.list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(1));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(2, d.list->selectedItems().size());
    EXPECT_FALSE(d.editButton->isEnabled());
    EXPECT_TRUE(d.deleteButton->isEnabled());

    QTest::mouseDClick(d.list->viewport(), Qt::LeftButton, {}, rowPoint(1));
    EXPECT_TRUE(d.isVisible());
    // The list did activate its rows: only nothing answers.
    EXPECT_LT(0, activations);
}

TEST_F(PermissionDlgTest, DeletesTheChosenUsersButNeverTheAdministrator)
{
    // accountName adds a suffix and notes the name for removal in TearDown. The apostrophe in the
    // second name checks that the deletion quotes names properly in its statements.
    const QString ann = accountName(QStringLiteral("ann"));
    const QString oneil = accountName(QStringLiteral("O'Neil"));
    sql(QStringLiteral("INSERT INTO users (ID, UserName) VALUES (1, 'habitrack')"));
    addUser(ann, QStringLiteral("Ann-pass-1"), {3, 13});
    addUser(oneil, QStringLiteral("Oneil-pass-1"), {3});
    const QString keep = accountName(QStringLiteral("keep"));
    addUser(keep, QStringLiteral("Keep-pass-1"), {3});
    // One row for each user present, the Administrator included, so the later counts of 1 in
    // listperms mean untouched and 0 means deleted.
    sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) SELECT UserName, 2, 0 FROM users"));
    CPermissionDlg& d = open();

    // No keeps everything.
    select({"habitrack", ann, oneil});
    // The answer is queued before the click, because the question is asked and answered while
    // click() runs.
    prompts.answerNext(ht::IDNO);
    d.deleteButton->click();
    // Four rows are the Administrator, the two chosen users and "keep".
    EXPECT_EQ(4, listed().size());
    EXPECT_EQ(1, count(QStringLiteral("users"), ann));
    prompts.clear();

    // The selection made before the first question still stands, so this second click acts on the
    // same three users. The prompts were cleared to leave only this run's texts for the
    // comparison.
    prompts.answerNext(ht::IDYES);
    d.deleteButton->click();
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the selected users? ",
                           "You cannot remove the Administrator."}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("Question!"), prompts.shown().front().caption);
    EXPECT_EQ((QStringList{"habitrack", keep}), listed());
    // A deleted user must be gone from all three tables and from the server, where no host may
    // still have an account of that name.
    for (const QString& gone : {ann, oneil}) {
        SCOPED_TRACE(gone.toStdString());
        EXPECT_EQ(0, count(QStringLiteral("users"), gone));
        EXPECT_EQ(0, count(QStringLiteral("permissions"), gone));
        EXPECT_EQ(0, count(QStringLiteral("listperms"), gone));
        EXPECT_TRUE(serverHosts(gone).isEmpty());
    }
    // The user who was not selected keeps his rows and his account, which shows that the deletion
    // goes by name and not by table.
    EXPECT_EQ(1, count(QStringLiteral("users"), keep));
    EXPECT_EQ(1, count(QStringLiteral("listperms"), keep));
    EXPECT_EQ(QStringList{"%"}, serverHosts(keep));
    EXPECT_EQ(1, count(QStringLiteral("users"), QStringLiteral("habitrack")));
}

// A deletion that fails leaves the user whole, rows and working account, and
// the others chosen are still deleted; the failures are named together.
TEST_F(PermissionDlgTest, AFailedDeleteLeavesTheUsersRowsAndAccount)
{
    const QString ann = accountName(QStringLiteral("ann"));
    const QString bob = accountName(QStringLiteral("bob"));
    addUser(ann, QStringLiteral("Ann-pass-1"), {3, 13});
    addUser(bob, QStringLiteral("Bob-pass-1"), {3});
    sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) SELECT UserName, 2, 0 FROM users"));
    CPermissionDlg& d = open();
    // With the DELETE on listperms failing, neither user can be removed completely, so both must
    // come through with everything they had.
    failOn(QStringLiteral("listperms"), QStringLiteral("DELETE"));
    select({ann, bob});
    prompts.answerNext(ht::IDYES);
    d.deleteButton->click();
    // An ASSERT, since the next check reads the second text and must not run without it. Only the
    // start of that text is compared, with both names in one message.
    ASSERT_EQ(2, prompts.texts().size());
    EXPECT_TRUE(
        prompts.texts()[1].startsWith(QStringLiteral("These users could not be deleted: %1, %2.").arg(ann, bob)))
        << prompts.texts()[1].toStdString();
    EXPECT_EQ((QStringList{ann, bob}), listed());
    EXPECT_EQ(1, count(QStringLiteral("users"), ann));
    // "ann" was added with the rights 3 and 13, hence two rows, against one in listperms.
    EXPECT_EQ(2, count(QStringLiteral("permissions"), ann));
    EXPECT_EQ(1, count(QStringLiteral("listperms"), ann));
    for (const QString& name : {ann, bob}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(QStringList{"%"}, serverHosts(name));
        // The server writes an unlocked account's flag as false or as 0.
        const QString locked =
            value(QStringLiteral("SELECT IFNULL(JSON_VALUE(Priv, '$.account_locked'), 'false') FROM mysql.global_priv "
                                 "WHERE User = '%1'")
                      .arg(QString(name).replace(QLatin1Char('\''), QLatin1String("''"))));
        EXPECT_TRUE(locked == QLatin1String("false") || locked == QLatin1String("0")) << locked.toStdString();
    }

    // Once the rows can go, both go with their accounts.
    clearFailures();
    prompts.clear();
    select({ann, bob});
    prompts.answerNext(ht::IDYES);
    d.deleteButton->click();
    // Only the question appears this time, with no second text about failures.
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(serverHosts(ann).isEmpty());
    EXPECT_TRUE(serverHosts(bob).isEmpty());
}

}  // namespace
