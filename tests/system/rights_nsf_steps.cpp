/*
 * Checks two refusals and the reversal between them. With the session's rights cut down to a
 * clerk's, ribbon commands and the move-in link must open nothing; the rights are then put back,
 * as the later steps work with the full set. A tenant's cheque is next reversed as NSF, the
 * payments chosen for it are kept, and the same payments are put into the grid again to see that a
 * second reversal leaves balance and ledger alone. Paying the cheque anew brings the account to
 * zero. The steps build on each other's database changes and need their order.
 */
#include "tests/system/rights_nsf_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/ledger/tenant_history.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/records/sql_values.h"
#include "modules/Castova/building_steps.h"
#include "modules/Transactions/payments/nsf_charges.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace rights_nsf_steps {

// The property, its unit with a tenant and the paid cheque are not made here; they have to be in
// the database before these steps run.
const QString kNsfProperty = QStringLiteral("Maple Court");
const QString kNsfUnit = QStringLiteral("101");
// The cheque the tenant paid in the transaction window, and its amount.
const QString kBouncedCheque = QStringLiteral("311");
const QString kBouncedAmount = QStringLiteral("600.00");

// What the clerk holds: the properties, the units, the tenants and moving
// them in; neither saving a tenant, nor the ledger, nor anything of accounting.
const ht::Right kNsfClerkRights[] = {ht::Right::Properties, ht::Right::Units, ht::Right::MoveIn, ht::Right::Tenants};

// Taken before and after a command, this count tells whether a document window was opened. It is 0
// when the main window has no MDI area.
int openDocuments(QWidget* mainWindow)
{
    auto* area = mainWindow->findChild<QMdiArea*>();
    return area ? int(area->subWindowList().size()) : 0;
}

// Matches the unit's name alone, whatever the property. The balance and ledger queries below go
// through it, so each call reads the current tenant again.
QString nsfTenant() { return value(QStringLiteral("SELECT TenantID FROM apts WHERE Name = ") + ht::sqlText(kNsfUnit)); }

// The cast gives two decimals, so the result can be compared as text with amounts such as
// "600.00".
QString nsfBalance()
{
    return value(QStringLiteral("SELECT CAST(Balance AS DECIMAL(12, 2)) FROM tenantinfo WHERE ID = ")
                 + ht::sqlText(nsfTenant()));
}

// Tells a refused reversal from one that wrote rows which cancel out: those would leave the
// balance the same but raise this count.
QString nsfLedgerRows()
{
    return value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE TenantID = ") + ht::sqlText(nsfTenant()));
}

// The grid row of the unit; -1 when it is not listed.
int nsfUnitRow(CNSFAptGrid* grid)
{
    // The fixed rows at the top are headings, so the search starts below them.
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (grid->GetItemText(row, CNSFAptGrid::kUnit) == kNsfUnit)
            return row;
    return -1;
}

// The ledger line of the cheque; -1 when the ledger does not offer it.
int bouncedChequeLine(CNSFDlg* view)
{
    for (int line = view->ledger->GetFixedRowCount(); line < view->ledger->GetRowCount(); ++line)
        if (view->ledger->GetTransaction(line).chequenum == kBouncedCheque)
            return line;
    return -1;
}

// Plays a left click on the middle of the link, at (60, 10) for one 120 by 20 in size. sendEvent
// delivers at once, so the link's handlers have run when this returns; what they queue still needs
// processEvents.
void clickStepLink(QWidget* link)
{
    const QPointF inside(link->width() / 2.0, link->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, inside, link->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(link, &press);
    // On the release the held buttons are NoButton, as the left one is no longer down.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, link->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(link, &release);
}

}  // namespace rights_nsf_steps

using namespace rights_nsf_steps;

std::vector<Step> rightsNsfSteps(QWidget* mainWindow)
{
    // The payments chosen for the first reversal are kept here for the step after it, because the
    // ledger no longer offers the cheque by then.
    auto stale = std::make_shared<std::vector<TRANSACTION>>();
    auto before = std::make_shared<QString>();
    return {
        viewOpens(mainWindow, QStringLiteral("New Property Wizard"), "CBuildingSteps"),
        {QStringLiteral("a clerk without accounting rights is refused before anything opens"),
         [mainWindow] {
             DBPERM* db = session();
             auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
             auto* steps = visible<CBuildingSteps>("CBuildingSteps", mainWindow);
             if (!db || !ribbon || !steps)
                 return false;
             // The session's own rights vector is changed in place, so this copy is what gives the
             // office's user the rights back at the end of the step.
             const std::vector<int> own = db->rights;
             // The clerk's login reads these rights; the ribbon stays as the office's user had it.
             db->rights.assign(own.size(), 0);
             // The enum's value is the index into the vector. After the zeros above, only the four
             // rights listed for the clerk are 1.
             for (ht::Right right : kNsfClerkRights)
                 db->rights.at(size_t(right)) = 1;
             // Each command is refused without a word: any prompt fails the step.
             for (const char* command : {"Direct Banking Defaults", "Submit Banking", "Decrease Rent",
                                         "Chart of Accounts", "General Journal", "NSF Charges"}) {
                 const QString text = QString::fromLatin1(command);
                 ht::RibbonButton* button = ribbonButton(ribbon, text);
                 if (!button) {
                     fail(QStringLiteral("no ribbon button ") + text);
                     continue;
                 }
                 // Counted anew for each command, so a window opened by one command is not
                 // reported again for the next.
                 const int open = openDocuments(mainWindow);
                 button->triggerCommand();
                 // A command may open its window through a queued event, so the queue is emptied
                 // before the windows are counted.
                 QApplication::processEvents();
                 if (openDocuments(mainWindow) != open || QApplication::activeModalWidget())
                     fail(QStringLiteral("the clerk opened %1").arg(text));
             }
             // The move-in from the checklist: refused at once, with the reason, before any wizard.
             const int open = openDocuments(mainWindow);
             // The prompt is announced before the click, since it comes up while the click is
             // being handled; an unannounced prompt counts as a failure.
             expectPrompt(QStringLiteral("You do not have permission to save tenant information."), ht::IDOK);
             clickStepLink(steps->links[3]);
             QApplication::processEvents();
             expectedPromptsCame(QStringLiteral("the clerk's move-in"));
             if (openDocuments(mainWindow) != open)
                 fail(QStringLiteral("the clerk's move-in wizard opened"));
             screenshot(mainWindow, QStringLiteral("clerk_refused"));
             // NSF Charges, which the clerk was refused above, is opened by the next step, so the
             // rights have to be back before this one ends.
             db->rights = own;
             closeWindowOf(steps);
             return true;
         }},
        viewOpens(mainWindow, QStringLiteral("NSF Charges"), "CNSFDlg"),
        {QStringLiteral("the tenant's cheque bounces and is reversed as NSF"),
         [mainWindow, stale, before] {
             auto* view = visible<CNSFDlg>("CNSFDlg", mainWindow);
             if (!view || !pick(view->propertyBox, kNsfProperty))
                 return true;
             CNSFAptGrid* grid = view->grid;
             const int row = nsfUnitRow(grid);
             if (row < 0) {
                 fail(QStringLiteral("NSF Charges does not list unit 101"));
                 return true;
             }
             grid->SetCheck(row, CNSFAptGrid::kUnit, true);
             // The unit's row gets the focus before the ledger is searched for the cheque, and
             // again after the reversal before the ledger is looked at a second time.
             grid->SetFocusCell(row, CNSFAptGrid::kLastName);
             const int line = bouncedChequeLine(view);
             if (line < 0) {
                 fail(QStringLiteral("NSF Charges does not offer the cheque %1").arg(kBouncedCheque));
                 return true;
             }
             static_cast<CGridCtrl*>(view->ledger)->SetCheck(line, 0, true);
             // No fee: the tenant's account moves by the cheque alone.
             grid->SetItemText(row, CNSFAptGrid::kCharge, QStringLiteral("0.00"));
             *stale = grid->Payments(row);
             *before = nsfBalance();
             screenshot(mainWindow, QStringLiteral("nsf_cheque_chosen"));
             expectPrompt(QStringLiteral("Would you like to apply the charges?"), ht::IDYES);
             view->applyButton->click();
             expectedPromptsCame(QStringLiteral("the NSF cheque"));
             // The reversal puts the cheque's amount back on the account: a tenant at 0.00 must
             // owe 600.00 afterwards. Two fixed decimals match the text form of nsfBalance.
             const QString expected = QString::number(before->toDouble() + kBouncedAmount.toDouble(), 'f', 2);
             if (nsfBalance() != expected)
                 fail(QStringLiteral("after the NSF the tenant owes %1, not %2").arg(nsfBalance(), expected));
             grid->SetFocusCell(row, CNSFAptGrid::kLastName);
             if (bouncedChequeLine(view) >= 0)
                 fail(QStringLiteral("the reversed cheque is still offered for an NSF"));
             return true;
         }},
        {QStringLiteral("the same cheque, chosen in a list loaded before, is refused"),
         [mainWindow, stale] {
             auto* view = visible<CNSFDlg>("CNSFDlg", mainWindow);
             // Without a view the row stays -1, which ends the step before the view is used. The
             // kept payments are empty when the first reversal stopped early, and then there is
             // nothing to repeat.
             const int row = view ? nsfUnitRow(view->grid) : -1;
             if (row < 0 || stale->empty())
                 return true;
             // Balance and row count are read after the first reversal, so they already contain
             // it; the second attempt must change neither.
             const QString owed = nsfBalance();
             const QString rows = nsfLedgerRows();
             // As another client's grid, loaded before the reversal, still holds it.
             view->grid->SetCheck(row, CNSFAptGrid::kUnit, true);
             // Written after the tick, so that the kept payments are what the row holds when Apply
             // is clicked, whatever ticking the row put there.
             view->grid->Payments(row) = *stale;
             view->grid->SetItemText(row, CNSFAptGrid::kAmount, kBouncedAmount);
             view->grid->SetItemText(row, CNSFAptGrid::kCharge, QStringLiteral("0.00"));
             // Two prompts are expected from one click: the question is answered with yes, and the
             // refusal follows it.
             expectPrompt(QStringLiteral("Would you like to apply the charges?"), ht::IDYES);
             expectPrompt(QStringLiteral("Unit 101: a chosen payment has already been reversed as NSF."), ht::IDOK);
             view->applyButton->click();
             expectedPromptsCame(QStringLiteral("the second NSF"));
             if (nsfBalance() != owed)
                 fail(QStringLiteral("the second NSF moved the balance to %1 from %2").arg(nsfBalance(), owed));
             if (nsfLedgerRows() != rows)
                 fail(QStringLiteral("the second NSF wrote %1 ledger rows").arg(nsfLedgerRows().toInt() - rows.toInt()));
             closeWindowOf(view);
             return true;
         }},
        viewOpens(mainWindow, QStringLiteral("Tenant Payments"), "CRentPaid"),
        {QStringLiteral("the tenant pays the bounced cheque again"),
         [mainWindow] {
             if (!payByCheque(mainWindow, kNsfProperty, kNsfUnit, QStringLiteral("313")))
                 return true;
             // The new payment must take off exactly what the reversal put on: 600.00 owed less
             // 600.00 paid leaves 0.00.
             if (nsfBalance() != QLatin1String("0.00"))
                 fail(QStringLiteral("after the cheque paid again the tenant owes %1").arg(nsfBalance()));
             closeWindowOf(visibleWidget("CRentPaid", mainWindow));
             return true;
         }},
    };
}

}  // namespace systest
