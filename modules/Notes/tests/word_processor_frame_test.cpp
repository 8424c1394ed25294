// The word processor in the program's own frame: the Format context's Bold,
// Italic and Underline buttons follow the selection as the cursor moves
// through mixed text, and a button pressed over a partly styled selection
// styles all of it; after a command that edits the letter the keys typed
// next go into the letter.

#include "controls/documents/html_edit_ctrl_ex.h"
#include "modules/Notes/notes_exports.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "shell/habitrack_doc.h"
#include "shell/main_frame.h"
#include "shell/my_doc_manager.h"
#include "tests/support/menu_script.h"
#include "tests/support/run_until_idle.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using notes::test::NotesSessionTest;
using notes::test::packageOf;
using notes::test::ScriptedOwner;

// "plain bold italic under all": one word of each style, the last with all three.
const QString kMixed = QStringLiteral("<p>plain <b>bold</b> <i>italic</i> <u>under</u> <b><i><u>all</u></i></b></p>");

class WordProcessorFrameTest : public NotesSessionTest {
protected:
    void SetUp() override
    {
        NotesSessionTest::SetUp();
        ASSERT_TRUE(module);
        mainFrame = std::make_unique<CMainFrame>();
        mainFrame->setConnection(&session, 0);
        mainFrame->resize(1200, 700);
        mainFrame->show();
        // As the program does: the views the modules offer.
        for (const ViewClass* offered : module.get(notes::kGetMenuViews)())
            mainFrame->docManager()->AddTemplate(offered);
    }
    void TearDown() override
    {
        if (view)
            view->setModified(false);
        mainFrame.reset();
        NotesSessionTest::TearDown();
    }

    // Opens the note as a notes list does; the word processor in the frame.
    CNotesFormView* open(NOTESINFO& note)
    {
        const auto notesData = module.get(ht::notes::kNotesData);
        EXPECT_NE(nullptr, notesData);
        EXPECT_EQ(0, notesData(&owner, &note, &session, 0));
        auto* doc = qobject_cast<CHabitrackDoc*>(mainFrame->documents()->currentSubWindow());
        view = doc ? dynamic_cast<CNotesFormView*>(doc->view()) : nullptr;
        return view;
    }

    void select(int from, int to)
    {
        QTextCursor cursor(view->editor()->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view->editor()->setTextCursor(cursor);
    }

    // The style buttons shown checked once the program has been idle.
    QString checked()
    {
        ht::test::runUntilIdle();
        QStringList on;
        for (int id : {int(CNotesFormView::kBold), int(CNotesFormView::kItalic), int(CNotesFormView::kUnderline)}) {
            const ht::RibbonButton* button = mainFrame->ribbon()->findByCommand(id);
            if (button && button->isChecked())
                on << button->text();
        }
        return on.join(QLatin1Char(' '));
    }

    std::unique_ptr<CMainFrame> mainFrame;
    ScriptedOwner owner;
    QPointer<CNotesFormView> view;
};

TEST_F(WordProcessorFrameTest, StyleButtonsFollowTheCursorThroughMixedText)
{
    NOTESINFO note;
    note.Description = QStringLiteral("Styles");
    note.data = packageOf(kMixed);
    note.dataLength = int(note.data.size());
    note.TableID = 12;
    ASSERT_NE(nullptr, open(note));
    ASSERT_EQ(QStringLiteral("plain bold italic under all"), view->editor()->toPlainText());
    const ht::RibbonBar* ribbon = mainFrame->ribbon();
    ASSERT_EQ(QStringLiteral("Format"), ribbon->category(ribbon->activeCategory())->name());

    const struct {
        int from;
        int to;  // the cursor; a selection when it differs from `from`
        const char* on;
    } cases[] = {
        {3, 3, ""},                         // in "plain"
        {8, 8, "Bold"},                     // in "bold"
        {13, 13, "Italic"},                 // in "italic"
        {20, 20, "Underline"},              // in "under"
        {26, 26, "Bold Italic Underline"},  // in "all"
        {6, 10, "Bold"},                    // "bold"
        {10, 6, "Bold"},                    // "bold", selected backwards
        {24, 27, "Bold Italic Underline"},  // "all"
        {0, 10, ""},                        // "plain bold": partly bold
        {8, 27, ""},                        // from within "bold" to the end
        {6, 6, ""},                         // before "bold": the space's style
    };
    for (const auto& c : cases) {
        select(c.from, c.to);
        EXPECT_EQ(QString::fromLatin1(c.on), checked()) << c.from << ".." << c.to;
    }

    // Bold over "plain bold" makes all of it bold, and again none of it.
    select(0, 10);
    view->setModified(false);
    mainFrame->ribbon()->findByCommand(CNotesFormView::kBold)->click();
    EXPECT_EQ(QStringLiteral("Bold"), checked());
    EXPECT_TRUE(view->isModified());
    ht::test::saveScreenshot(mainFrame.get(), QStringLiteral("word_processor_bold_checked"));
    select(3, 3);
    EXPECT_EQ(QStringLiteral("Bold"), checked());
    select(0, 10);
    mainFrame->ribbon()->findByCommand(CNotesFormView::kBold)->click();
    EXPECT_EQ(QString(), checked());
    select(8, 8);
    EXPECT_EQ(QString(), checked());
}

// A ribbon command that edits the letter hands the keyboard back to it: the
// comma, space and Enter typed after a field (or after Bold, or a size picked
// in the size box) go into the letter, wherever on the ribbon the user
// clicked.
TEST_F(WordProcessorFrameTest, KeysTypedAfterAnEditingCommandGoIntoTheLetter)
{
    NOTESINFO note;
    note.Description = QStringLiteral("Letter");
    note.data = packageOf(QStringLiteral("<p>Dear</p>"));
    note.dataLength = int(note.data.size());
    note.TableID = 12;
    ASSERT_NE(nullptr, open(note));
    mainFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainFrame.get()));
    ht::RibbonBar* ribbon = mainFrame->ribbon();
    QComboBox* sizeBox = ribbon->findByCommand(CNotesFormView::kFontSize)->findChild<QComboBox*>();
    ASSERT_NE(nullptr, sizeBox);

    const struct {
        const char* name;
        QWidget* clicked;  // where on the ribbon the user clicked
        std::function<void()> run;
        QString inserted;
    } cases[] = {
        {"Field, then First Name", ribbon->findByCommand(CNotesFormView::kField),
         [&] {
             ribbon->findByCommand(CNotesFormView::kField)->click();
             QMenu* menu = view->fieldMenu();
             ASSERT_TRUE(menu->isVisible()) << "the field menu pops up";
             QAction* firstName = ht::test::menuItemAt(*menu, QStringLiteral("Primary Tenant Data/First Name"));
             ASSERT_NE(nullptr, firstName);
             // As the menu does when an item is picked: it closes, then tells.
             menu->hide();
             emit menu->triggered(firstName);
         },
         QStringLiteral("<<[First Name]>>")},
        {"Bold", ribbon->findByCommand(CNotesFormView::kBold),
         [&] { ribbon->findByCommand(CNotesFormView::kBold)->click(); }, QString()},
        {"a size picked in the size box", sizeBox,
         [&] {
             sizeBox->setCurrentIndex(sizeBox->findText(QStringLiteral("14")));
             emit sizeBox->activated(sizeBox->currentIndex());
         },
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = view->editor()->toPlainText();
        view->editor()->moveCursor(QTextCursor::End);
        c.clicked->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(c.clicked, QApplication::focusWidget());
        c.run();
        EXPECT_EQ(view->editor(), QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(", "));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ok"));
        EXPECT_EQ(before + c.inserted + QStringLiteral(", \nok"), view->editor()->toPlainText());
    }
    ht::test::saveScreenshot(mainFrame.get(), QStringLiteral("word_processor_typed_after_field"));
}

}  // namespace
