// The accounting rights of a user: shown from the editor's flags, every box
// given, and given back with OK only, never touching a flag outside 40 to 68.

#include "modules/Permissions/accounting_perm_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

using ht::permissions::RightsFlags;

TEST(AccountingPermDlg, AllAccountingAloneShowsNoBoxChecked)
{
    RightsFlags rights{};
    rights[38] = 1;
    CAccountingPermDlg dialog(rights);
    for (int id = 40; id <= 68; ++id) {
        ASSERT_NE(nullptr, dialog.box(id)) << id;
        EXPECT_FALSE(dialog.box(id)->isChecked()) << id;
        EXPECT_TRUE(dialog.box(id)->isEnabled()) << id;
    }
    EXPECT_EQ(nullptr, dialog.box(38));
    EXPECT_EQ(QStringLiteral("Jobs"), dialog.box(52)->text());
    EXPECT_EQ(QStringLiteral("Edit or delete existing items"), dialog.box(68)->text());
}

TEST(AccountingPermDlg, OKStoresTheBoxesAndKeepsTheOtherFlags)
{
    RightsFlags rights{};
    rights[15] = rights[44] = rights[120] = 1;
    CAccountingPermDlg dialog(rights);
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

}  // namespace
