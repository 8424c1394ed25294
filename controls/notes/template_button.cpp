/*
 * Offers a menu of note templates on a click and sends out the id of the chosen one; OnBnClicked
 * decides whether the click opens the menu, and makePopupMenu fills and shows it.
 */
#include "controls/notes/template_button.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <QMenu>

CTemplateButton::CTemplateButton(DBPERM* db, QWidget* parent) : FooButton(parent), m_db(db) {}

bool CTemplateButton::OnBnClicked()
{
    int choice = 0;
    const int type = buttonType();
    // With the popup enabled, types 5 and 6 open the menu on a multi-click, types 7 to 10 when the
    // button is checked, and other types on each click.
    if (type == 5 || type == 6) {
        if (!isMultiClick()) {
            m_lastChoice = -1;
            return true;
        }
        if (m_popupEnabled)
            choice = makePopupMenu();
        clearMultiClick();
    } else if (type >= 7 && type <= 10 && !isChecked()) {
        m_lastChoice = -1;
        return true;
    } else if (m_popupEnabled) {
        choice = makePopupMenu();
    }
    if (choice == 0) {
        m_lastChoice = -1;
        return true;
    }
    // A blank note is -1 too, the value m_lastChoice takes when nothing was chosen; the signal
    // tells the two apart.
    m_lastChoice = choice;
    emit templateChosen(choice);
    // The owner hears of the click too.
    return false;
}

int CTemplateButton::makePopupMenu()
{
    // The query runs only while the list of texts is empty; later openings reuse the entries,
    // paired with their ids by position.
    if (menuTexts().isEmpty() && m_db) {
        CResultSet result = m_db->MakeResultSet(
            ht::sql("SELECT Description, ID FROM Notes WHERE TableID = ? ORDER by description ASC", kTemplatesTable),
            this);
        if (result) {
            for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
                menuTexts().append(row("Description").str());
                menuIds().append(row("ID").intVal());
            }
        }
    }
    QMenu menu(this);
    if (listMenuItems())
        for (qsizetype i = 0; i < menuTexts().size() && i < menuIds().size(); ++i)
            menu.addAction(menuTexts().at(i))->setData(menuIds().at(i));
    menu.addAction(QStringLiteral("&Add New Item"))->setData(kBlankNote);
    return displayPopupMenu(menu);
}
