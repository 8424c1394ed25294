#include "tests/system/notes_steps.h"

#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "modules/Castova/building_sheet.h"
#include "modules/Castova/new_building1.h"
#include "modules/Castova/new_building2.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/view_interface.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

namespace systest {

namespace {

const QString kNoteProperty = QStringLiteral("Maple Court");

}  // namespace

std::vector<Step> notesSteps(QWidget* mainWindow)
{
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
             if (!pick(sheet->page1->propertyList, kNoteProperty))
                 return true;
             sheet->nextButton()->click();
             CNotesList* list = sheet->page2->notes->GetListCtrl();
             if (list->topLevelItemCount() < 1) {
                 fail(QStringLiteral("the property's notes list is empty"));
                 return true;
             }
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
             const int shown = ribbon ? ribbon->activeCategory() : -1;
             if (!ribbon || shown < 0 || ribbon->category(shown)->name() != QLatin1String("Format")
                 || !ribbon->category(shown)->findByCommand(57608))
                 fail(QStringLiteral("the ribbon shows no Editor context for the word processor"));
             screenshot(mainWindow, QStringLiteral("word_processor_in_program"));
             ht::closeViewWindow(view);
             return true;
         }},
        {QStringLiteral("the word processor closes"),
         [=] { return visibleWidget("CNotesFormView", mainWindow) == nullptr; }},
    };
}

}  // namespace systest
