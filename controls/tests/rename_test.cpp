/*
 * Drives the rename dialog through its two modes: asking for a first value, where it cannot be
 * left without one, and changing an existing value. The value and subject are set before the
 * dialog is shown, since showing it fills the fields and picks the title; OK writes the new text
 * back to the value.
 */
#include "controls/rename.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Rename, WithoutAValueAFirstOneMustBeGiven)
{
    CRename dialog;
    // Blanks alone count as no value.
    dialog.m_sValue = "  ";
    dialog.m_sSubject = "document";
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Set a title for your document");
    EXPECT_FALSE(dialog.cancelButton()->isEnabled());
    EXPECT_FALSE(dialog.currentEdit()->isEnabled());
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.m_Edit->setText("   ");
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.m_Edit->setText(" Lease ");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), CRename::IDOK);
    // Blanks around the text are kept: they matter just for whether OK is enabled.
    EXPECT_EQ(dialog.m_sValue, " Lease ");
}

TEST(Rename, ShowsTheCurrentValueSelected)
{
    CRename dialog;
    dialog.m_sValue = "Apricot";
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Rename");
    EXPECT_EQ(dialog.currentEdit()->text(), "Apricot");
    EXPECT_EQ(dialog.m_Edit->selectedText(), "Apricot");
    EXPECT_TRUE(dialog.cancelButton()->isEnabled());
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.m_Edit->clear();
    EXPECT_FALSE(dialog.okButton()->isEnabled());
}

// Asking for a first value, neither Escape nor the close box ends the dialog.
TEST(Rename, AFirstValueCannotBeEscapedOrClosedAway)
{
    CRename dialog;
    dialog.m_sSubject = "document";
    bool stayed = false;
    // DoModal blocks, so these steps are queued beforehand and run inside its event loop.
    QTimer::singleShot(0, &dialog, [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        dialog.close();
        stayed = dialog.isVisible();
        dialog.m_Edit->setText("Lease");
        dialog.okButton()->click();
    });
    EXPECT_EQ(CRename::IDOK, dialog.DoModal());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dialog.m_sValue, "Lease");
}
