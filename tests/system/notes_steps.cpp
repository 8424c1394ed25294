/*
 * Drives the word processor through a note of the property: picks the property in its sheet, opens
 * the first note of its list, makes the opening word bold, then closes without saving. Each step
 * returns false to be called again while the window or button state it waits for has not come, and
 * true once its work is done or has failed. The steps lean on each other: the bold word left
 * selected by one is what the next reads from the ribbon, and the editor must stay open until the
 * closing step.
 */
#include "tests/system/notes_steps.h"

#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "modules/Castova/building_sheet.h"
#include "modules/Castova/new_building1.h"
#include "modules/Castova/new_building2.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/view_interface.h"

#include <QComboBox>
#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>

namespace systest {

namespace {

// The sheet's property list is searched for this name, so it has to be one that is already in the
// database.
const QString kNoteProperty = QStringLiteral("Maple Court");

// Whether the ribbon's style buttons that show checked are those of `on`
// (space-separated), as the program shows them once idle.
bool styleButtonsRead(QWidget* mainWindow, const QString& on)
{
    // The match is exact and follows the order Bold, Italic, Underline: "Bold Italic" passes with
    // those two checked, "Italic Bold" cannot, and an empty `on` asks that none be checked.
    // Without a visible notes view the answer is false, so callers may use the view after a true.
    auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
    if (!ribbon || !visibleWidget("CNotesFormView", mainWindow))
        return false;
    QStringList checked;
    for (const char* style : {"Bold", "Italic", "Underline"}) {
        const ht::RibbonButton* button = ribbonButton(ribbon, QString::fromLatin1(style));
        if (button && button->isChecked())
            checked << button->text();
    }
    return checked.join(QLatin1Char(' ')) == on;
}

}  // namespace

std::vector<Step> notesSteps(QWidget* mainWindow)
{
    // Shared, because the step's lambda is called repeatedly and holds its captures as constant
    // copies; a plain bool could not remember that Properties was already pressed.
    auto asked = std::make_shared<bool>(false);
    return {
        {QStringLiteral("the property's notes list opens its note in the word processor"),
         [=] {
             if (!*asked) {
                 *asked = true;
                 pressRibbonButton(mainWindow, QStringLiteral("Properties"));
                 return false;
             }
             auto* sheet = visible<CBuildingSheet>("CBuildingSheet", mainWindow);
             if (!sheet)
                 return false;
             // If the property cannot be picked there is nothing to wait for, so the step ends
             // here instead of trying again.
             if (!pick(sheet->page1->propertyList, kNoteProperty))
                 return true;
             sheet->nextButton()->click();
             CNotesList* list = sheet->page2->notes->GetListCtrl();
             if (list->topLevelItemCount() < 1) {
                 fail(QStringLiteral("the property's notes list is empty"));
                 return true;
             }
             // EditNote takes no row, so the note to open is made the current item first.
             list->setCurrentItem(list->topLevelItem(0));
             sheet->page2->notes->EditNote();
             return true;
         }},
        {QStringLiteral("the word processor shows the note with the Editor context"),
         [=] {
             QWidget* view = visibleWidget("CNotesFormView", mainWindow);
             if (!view)
                 return false;
             auto* editor = view->findChild<QTextEdit*>();
             if (!editor || editor->toPlainText().trimmed().isEmpty())
                 fail(QStringLiteral("the word processor shows no text of the note"));
             auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
             // With no ribbon the index stays -1, and the test below stops before it asks for a
             // category by that index.
             const int shown = ribbon ? ribbon->activeCategory() : -1;
             if (!ribbon || shown < 0 || ribbon->category(shown)->name() != QLatin1String("Format")
                 || !ribbon->category(shown)->findByCommand(57608))
                 fail(QStringLiteral("the ribbon shows no Editor context for the word processor"));
             screenshot(mainWindow, QStringLiteral("word_processor_in_program"));
             // The letter's first word made bold with the ribbon's Bold, as the user does.
             if (editor) {
                 // From the start to the end of the first word, keeping the anchor: in "Dear
                 // tenant" this selects "Dear". The selection has to be set before Bold is
                 // pressed, since the button works on what the editor has selected.
                 QTextCursor cursor = editor->textCursor();
                 cursor.movePosition(QTextCursor::Start);
                 cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
                 editor->setTextCursor(cursor);
             }
             pressRibbonButton(mainWindow, QStringLiteral("Bold"));
             return true;
         }},
        {QStringLiteral("Bold shows checked over the bold word of the letter"),
         [=] {
             if (!styleButtonsRead(mainWindow, QStringLiteral("Bold")))
                 return false;
             screenshot(mainWindow, QStringLiteral("word_processor_bold_checked"));
             // Past the letter's end the text is plain again.
             if (auto* editor = visibleWidget("CNotesFormView", mainWindow)->findChild<QTextEdit*>())
                 editor->moveCursor(QTextCursor::End);
             return true;
         }},
        {QStringLiteral("Bold shows unchecked over plain text"),
         [=] {
             // The End move of the step before dropped the selection, so the ribbon must now read
             // no style at all before the view is closed.
             if (!styleButtonsRead(mainWindow, QString()))
                 return false;
             // The bold word is not kept.
             expectPrompt(QStringLiteral("Do you want to save the changes?"), ht::IDNO);
             ht::closeViewWindow(visibleWidget("CNotesFormView", mainWindow));
             return true;
         }},
        {QStringLiteral("the word processor closes"),
         [=] { return visibleWidget("CNotesFormView", mainWindow) == nullptr; }},
    };
}

}  // namespace systest
