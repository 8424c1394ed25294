// The database list without a database: how its edit part follows the box's
// enabled state.

#include "controls/db_list.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A disabled editable list shows its text as an enabled box does, and the
// user can select and copy it but not change it; enabled again, it takes
// typing. A list without an edit part has nothing to keep enabled.
TEST(DbListEnable, ADisabledEditableListKeepsItsTextReadableAndCopyable)
{
    QWidget dialog;
    auto* list = new CDBList(&dialog);
    list->setEditable(true);
    list->addItem(QStringLiteral("Maple Court"));
    list->setCurrentIndex(0);
    dialog.show();
    QLineEdit* edit = list->lineEdit();
    ASSERT_NE(nullptr, edit);

    for (int round = 0; round < 2; ++round) {
        list->setEnabled(false);
        EXPECT_FALSE(list->isEnabled());
        EXPECT_TRUE(edit->isEnabled()) << round;
        EXPECT_TRUE(edit->isReadOnly()) << round;
        QGuiApplication::clipboard()->clear();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QStringLiteral("Maple Court"), QGuiApplication::clipboard()->text()) << round;
        QTest::keyClicks(edit, QStringLiteral("x"));
        EXPECT_EQ(QStringLiteral("Maple Court"), edit->text()) << round;

        list->setEnabled(true);
        EXPECT_TRUE(edit->isEnabled()) << round;
        EXPECT_FALSE(edit->isReadOnly()) << round;
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Oak"));
        EXPECT_EQ(QStringLiteral("Oak"), edit->text()) << round;
        edit->setText(QStringLiteral("Maple Court"));
    }

    // Disabling the dialog disables the list with it, and the same holds.
    dialog.setEnabled(false);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(edit->isReadOnly());

    CDBList plain(&dialog);
    plain.setEnabled(false);
    EXPECT_EQ(nullptr, plain.lineEdit());
}

}  // namespace
