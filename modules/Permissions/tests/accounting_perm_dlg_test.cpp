// The accounting rights of a user: shown from the editor's flags, given back
// with OK only, never touching a flag outside 40 to 68 nor one the editor lacks.

#include "modules/Permissions/accounting_perm_dlg.h"
#include "modules/Permissions/rights/editor_reach.h"

#include <QApplication>
#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

using ht::permissions::EditorReach;
using ht::permissions::RightsFlags;

EditorReach holdingAll()
{
    EditorReach reach;
    reach.rights.assign(600, 1);
    return reach;
}

TEST(AccountingPermDlg, AllAccountingAloneShowsNoBoxChecked)
{
    RightsFlags rights{};
    rights[38] = 1;
    CAccountingPermDlg dialog(rights, holdingAll());
    for (int id = 40; id <= 68; ++id) {
        ASSERT_NE(nullptr, dialog.box(id)) << id;
        EXPECT_FALSE(dialog.box(id)->isChecked()) << id;
    }
    EXPECT_EQ(nullptr, dialog.box(38));
    EXPECT_EQ(QStringLiteral("Jobs"), dialog.box(52)->text());
    EXPECT_EQ(QStringLiteral("Edit or delete existing items"), dialog.box(68)->text());
}

TEST(AccountingPermDlg, OKStoresTheBoxesAndKeepsTheOtherFlags)
{
    RightsFlags rights{};
    rights[15] = rights[44] = rights[120] = 1;
    CAccountingPermDlg dialog(rights, holdingAll());
    dialog.box(52)->setChecked(true);
    dialog.box(44)->setChecked(false);
    // The copy changes only with OK.
    EXPECT_EQ(0, dialog.rights()[52]);
    dialog.show();
    dialog.accept();
    EXPECT_EQ(1, dialog.rights()[52]);
    EXPECT_EQ(0, dialog.rights()[44]);
    EXPECT_EQ(1, dialog.rights()[15]);
    EXPECT_EQ(1, dialog.rights()[120]);
    EXPECT_EQ(0, rights[52]);
}

TEST(AccountingPermDlg, RightsTheEditorLacksCannotBeChanged)
{
    EditorReach reach;
    reach.rights.assign(600, 0);
    reach.rights[52] = 1;
    RightsFlags rights{};
    rights[42] = 1;
    CAccountingPermDlg dialog(rights, reach);
    EXPECT_TRUE(dialog.box(52)->isEnabled());
    EXPECT_FALSE(dialog.box(41)->isEnabled());
    EXPECT_FALSE(dialog.box(42)->isEnabled());
    EXPECT_TRUE(dialog.box(42)->isChecked());
}

}  // namespace
