/*
 * A click is judged by the button's type; if the menu may open, the cache is filled on demand, a
 * fresh menu is built from it, and the chosen command is stored before the click is passed on, so
 * GetCode is current when the owner hears of it. The cache is four parallel lists read with one
 * index, so an entry must be appended to all four together.
 */
#include "controls/transaction_button.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/menu/classic_menu.h"
#include "core/records/permitted_ids.h"
#include "core/records/sql_fragment.h"
#include "core/records/sql_statement.h"
#include "core/support/support_commands.h"

#include <QAction>
#include <QMenu>

namespace {

// The list permission of the transaction codes.
constexpr int kCodesListTable = 2;
// AddFindMenu's position limit: every named submenu goes before it.
constexpr int kTransactionSubmenuOrder = 100;

// The submenu named `name` inside `menu`, made when missing.
QMenu* transactionSubmenu(QMenu& menu, const QString& name)
{
    // The actions are listed after this call so that a submenu it has just added is among them.
    const int position = AddFindMenu(&menu, name, kTransactionSubmenuOrder);
    const QList<QAction*> items = menu.actions();
    return position >= 0 && position < items.size() ? items[position]->menu() : nullptr;
}

}  // namespace

CTransactionButton::CTransactionButton(DBPERM* session, QWidget* parent) : FooButton(parent), m_db(session) {}

void CTransactionButton::SetDB(DBPERM* session)
{
    m_db = session;
    setEnabled(true);
    show();
}

void CTransactionButton::fillCache()
{
    // The fixed item alone is one entry, so a query that gave no codes runs again at the next
    // opening; one code makes two entries and ends the reading.
    if (!m_db || menuIds().size() >= 2)
        return;
    // The fixed item stands once, however often an empty cache is filled again.
    if (menuIds().isEmpty()) {
        menuIds().append(inWine() ? kAutoAssignInWine : -1);
        menuTexts().append(AutoAssignText());
        m_depositNames.append(QString());
        m_chargeNames.append(QString());
    }
    const LISTACCESS& permitted = m_db->listPerms[kCodesListTable];
    const ht::SqlFragment onlyPermitted = permitted.all
        ? ht::SqlFragment()
        : ht::sql(" WHERE codes.ID IN (?)", ht::permittedIds(permitted));
    // The last placeholder takes the whole WHERE clause, or nothing when all codes are permitted.
    // The LEFT JOINs keep codes that have no deposit or charge.
    const ht::SqlFragment select = ht::sql(
        "SELECT codes.Name, PlusMinus, codes.ID,Deposit, security_deposit.name as deposit_name, chargelist.name as "
        "charge_name FROM Codes LEFT JOIN security_deposit ON deposit=security_deposit.id LEFT JOIN chargelist ON "
        "ledger_id=chargelist.id?",
        onlyPermitted);
    CResultSet result = m_db->MakeResultSet(select, this);
    while (CRow row = result.GetNextRow()) {
        menuIds().append(row("ID").intVal());
        menuTexts().append(row("Name").str());
        m_depositNames.append(row("deposit_name").str());
        m_chargeNames.append(row("charge_name").str());
    }
}

int CTransactionButton::showMenu()
{
    fillCache();
    QMenu menu(this);
    QMenu deposits(tr("Deposits"), this);
    QMenu charges(tr("Charges"), this);
    for (qsizetype i = 0; i < menuIds().size(); ++i) {
        QMenu* into = &menu;
        if (!m_depositNames[i].isEmpty())
            into = transactionSubmenu(deposits, m_depositNames[i]);
        else if (!m_chargeNames[i].isEmpty())
            into = transactionSubmenu(charges, m_chargeNames[i]);
        // Without a submenu the code is left out rather than put in the wrong place.
        if (!into)
            continue;
        into->addAction(menuTexts()[i])->setData(menuIds()[i]);
    }
    if (!deposits.isEmpty())
        menu.addMenu(&deposits);
    if (!charges.isEmpty())
        menu.addMenu(&charges);
    if (menu.isEmpty())
        return 0;
    return displayPopupMenu(menu);
}

bool CTransactionButton::OnBnClicked()
{
    const int type = buttonType();
    bool open = false;
    // Types 0 to 4 and 11 open at every click, 5 and 6 only on a multi-click, whose mark is used
    // up here, and 7 to 10 only while checked.
    if ((type >= 0 && type <= 4) || type == 11) {
        open = true;
    } else if (type == 5 || type == 6) {
        open = isMultiClick();
        if (open)
            clearMultiClick();
    } else if (type >= 7 && type <= 10) {
        open = isChecked();
    }
    // Zero alone means no choice: the fixed item's -1 still passes the click on, though GetCode
    // also gives -1 after no choice.
    const int chosen = open && m_db ? showMenu() : 0;
    // A chosen code goes on to the owner with the click; otherwise the owner hears nothing.
    m_code = chosen != 0 ? chosen : -1;
    return chosen == 0;
}
