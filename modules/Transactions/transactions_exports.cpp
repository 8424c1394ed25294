// The exports of Transactions.so: the posting engine for other modules, the
// payment split over charges, and the module's commands and ribbon entries.

#include "core/accounting/transactions_exports.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/menu/ribbon_building.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Transactions/charge_run/monthly_charge_dlg.h"
#include "modules/Transactions/payments/monthly_payments_form.h"
#include "modules/Transactions/payments/nsf_charges.h"
#include "modules/Transactions/payments/pay_charges.h"
#include "modules/Transactions/payments/tenant_invoice_dlg.h"
#include "modules/Transactions/posting/batch_transaction_dlg.h"
#include "modules/Transactions/posting/code_editor_dlg.h"
#include "modules/Transactions/posting/delete_mul_dlg.h"
#include "modules/Transactions/posting/move_transactions_dlg.h"
#include "modules/Transactions/posting/posting.h"
#include "modules/Transactions/posting/retrying_save.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "modules/Transactions/views/notices_view.h"
#include "modules/Transactions/views/rent_letters_view.h"
#include "modules/Transactions/views/transaction_window.h"
#include "modules/Transactions/views/view_transaction.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"


namespace {

// This module's own handle, for its ribbon entries.
HMODULE transactionsOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&transactionsOwnHandle)); }

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands,
                                     int nextId)
{
    return transactions::addMenuItems(session, ribbon, commands, nextId, transactionsOwnHandle());
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    // The other forms come with their screens.
    return {&CTransactionMain::kViewClass, &CRentPaid::kViewClass, &CNotPaid::kViewClass, &CNSFDlg::kViewClass,
            &CDecreaseLettersDlg::kViewClass};
}

HT_MODULE_EXPORT int ExecuteTransaction(DBPERM* session, QWidget* parent, TRANSACTION* transaction)
{
    if (!session || !transaction)
        return 0;
    // The caller's record takes the results only of a posting that stood.
    TRANSACTION work = *transaction;
    const int result = DispatchTransaction(session, parent, &work, TRANSACTION());
    if (result == 1)
        *transaction = work;
    return result;
}

HT_MODULE_EXPORT bool PayTenantTransaction(TRANSACTION* payment, COleDateTime periodStart, COleDateTime periodEnd,
                                           DBPERM* session, std::vector<int>* newIds, COleDateTime yearStart,
                                           std::list<SPLITLINE>* shares)
{
    if (!session || !payment)
        return false;
    // No question waits inside a transaction: they come first.
    if (!askPaymentDates(session, payment->date, periodStart, periodEnd, yearStart))
        return false;
    TRANSACTION work;
    std::vector<int> ids;
    if (!retryingSave(*session, [&](ht::TransactionScope& scope) {
            work = *payment;
            ids.clear();
            return payTenantTransactionInScope(scope, session, &work, &ids, shares);
        }))
        return false;
    *payment = work;
    if (newIds)
        newIds->insert(newIds->end(), ids.begin(), ids.end());
    return true;
}

HT_MODULE_EXPORT void FixBalances(DBPERM* session, QWidget* /*frame*/, int buildingId, int /*recordId*/)
{
    // The repair rewrites ledger rows and balances: it needs the right to
    // change the ledger, not only to see it.
    if (!ht::hasRight(session, ht::Right::ViewLedger) || !ht::hasRight(session, ht::Right::EditLedger))
        return;
    // A ledger row stored with id 0 gets a real one.
    ht::SqlConditions property;
    if (buildingId > 0)
        property.add(ht::sql("BuildingID = ?", buildingId));
    const bool fixed = retryingSave(*session, [&](ht::TransactionScope& scope) {
        const int nextRow = ht::nextNumber(scope, ht::NumberSeries::LedgerRows);
        return nextRow != 0 && scope.run(ht::sql("UPDATE tenanthistory SET id = ? WHERE id = 0", nextRow))
            && scope.run(ht::sql("UPDATE tenantinfo, apts SET tenantinfo.balance = (SELECT SUM(amount * "
                                 "IF(plusminus != 0, 1, 0)) FROM tenanthistory INNER JOIN codes ON codes.id = code "
                                 "WHERE tenantinfo.id = tenanthistory.tenantid) WHERE Apts.ID = TenantInfo.AptID?",
                                 property.andEach()))
            && scope.run(ht::sql("UPDATE tenantinfo SET balance = 0 WHERE balance IS NULL"))
            && scope.run(ht::sql("UPDATE apts SET tenantid = NULL WHERE tenantid NOT IN (SELECT id FROM tenantinfo)"))
            && scope.run(ht::sql("UPDATE tenanthistory th, people p SET th.occupantid = p.id WHERE occupantid NOT "
                                 "IN (SELECT id FROM people) AND p.type = 'primary' AND th.tenantid = p.tenantid"))
            && scope.run(ht::sql("UPDATE tenantinfo SET movedin = 1 WHERE movedin = 2 AND moveout IS NOT NULL AND "
                                 "id NOT IN (SELECT tenantid FROM apts WHERE tenantid IS NOT NULL)"))
            && scope.run(ht::sql("UPDATE parking SET tenantid = NULL WHERE tenantid NOT IN (SELECT tenantid FROM "
                                 "apts WHERE tenantid IS NOT NULL)"));
    });
    if (fixed)
        ht::PromptService::show(QStringLiteral("Balances fixed for selected property/properties."));
}

HT_MODULE_EXPORT void CodeDlg(DBPERM* session, QWidget* parent, int /*buildingId*/, int /*recordId*/)
{
    // Codes are kept by a user who may use every one of them.
    if (!session || session->listPerms[CODE::kCodesList].all == 0)
        return;
    CCodeEditorDlg dialog(session, parent);
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::transactions::kExecuteTransaction, ExecuteTransaction);
HT_CHECK_EXPORT(ht::transactions::kPayTenantTransaction, PayTenantTransaction);
HT_CHECK_EXPORT(ht::transactions::kFixBalances, FixBalances);
HT_CHECK_EXPORT(ht::transactions::kCodeDlg, CodeDlg);

// Batch entry and bulk delete: commands of the ribbon's "Batch" drop-down.
HT_MODULE_EXPORT void BatchAddTransaction(DBPERM* session, QWidget* parent, int /*buildingId*/, int /*recordId*/)
{
    if (!ht::hasRight(session, ht::Right::AddTransaction))
        return;
    CBatchTransactionDlg dialog(session, parent);
    dialog.DoModal();
}

HT_MODULE_EXPORT void DeleteTransactions(DBPERM* session, QWidget* parent, int /*buildingId*/, int /*recordId*/)
{
    if (!ht::hasRight(session, ht::Right::EditLedger))
        return;
    CDeleteMulDlg dialog(session, parent);
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::transactions::kBatchAddTransaction, BatchAddTransaction);
HT_CHECK_EXPORT(ht::transactions::kDeleteTransactions, DeleteTransactions);

// The viewer and editor of one transaction, for the ledger and other modules.
HT_MODULE_EXPORT int ViewTransaction(DBPERM* session, QWidget* parent, TRANSACTION* transaction)
{
    return viewTransaction(session, parent, transaction);
}

HT_CHECK_EXPORT(ht::transactions::kViewTransaction, ViewTransaction);

// Moving ledger rows between tenants.
HT_MODULE_EXPORT void MoveTransactions(DBPERM* session, QWidget* frame, int /*buildingId*/, int /*recordId*/)
{
    if (!ht::hasRight(session, ht::Right::Settings))
        return;
    CMoveTransactionsDlg dialog(session, frame);
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::transactions::kMoveTransactions, MoveTransactions);

// The transaction window, opened by the main frame on a property and unit.
HT_MODULE_EXPORT void TransactionWindow(DBPERM* session, QWidget* /*frame*/, int buildingId, int recordId)
{
    ht::HostFrame* host = ht::hostFrame();
    if (!host || !ht::hasRight(session, ht::Right::PromptPayment))
        return;
    EXPORTMENU request;
    request.module = QString::fromLatin1(ht::transactions::kModule);
    request.view_name = QStringLiteral("TransactionWindow");
    request.call_type = 6;
    request.order = 40;
    request.building_id = buildingId;
    request.record_id = recordId;
    request.view_class = &CTransactionMain::kViewClass;
    // The frame opens the window even while a view holds it.
    request.view_lock = true;
    host->runExportMenu(request);
}

HT_CHECK_EXPORT(ht::transactions::kTransactionWindow, TransactionWindow);

// The monthly charge run.
HT_MODULE_EXPORT void MonthlyCharge(DBPERM* session, QWidget* parent, int buildingId, int /*recordId*/)
{
    if (!ht::hasRight(session, ht::Right::MonthlyCharge))
        return;
    CMonthlyCharge dialog(session, parent, buildingId);
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::transactions::kMonthlyCharge, MonthlyCharge);

// "Tenant Payments" opens from the ribbon as a view: the command makes the
// form and lets it go, showing nothing.
HT_MODULE_EXPORT void MonthlyPayments(DBPERM* session, QWidget* /*frame*/, int buildingId, int /*recordId*/)
{
    if (!ht::hasRight(session, ht::Right::MonthlyPayments))
        return;
    CRentPaid form(session, buildingId);
}

HT_CHECK_EXPORT(ht::transactions::kMonthlyPayments, MonthlyPayments);

// "Late Payment Notices" and "NSF Charges" open from the ribbon as views: each
// command makes its form and lets it go, showing nothing.
HT_MODULE_EXPORT void EvictionNotice(DBPERM* session, QWidget* /*frame*/, int buildingId, int /*recordId*/)
{
    if (!ht::hasRight(session, ht::Right::LateNotices))
        return;
    CNotPaid form(session, buildingId);
}

HT_MODULE_EXPORT void NSFCharge(DBPERM* session, QWidget* /*frame*/, int buildingId, int /*recordId*/)
{
    if (!ht::hasRight(session, ht::Right::NsfCharges))
        return;
    CNSFDlg form(session, buildingId);
}

HT_CHECK_EXPORT(ht::transactions::kEvictionNotice, EvictionNotice);
HT_CHECK_EXPORT(ht::transactions::kNSFCharge, NSFCharge);

// The rent decrease: the ribbon opens its view; the command itself does nothing.
HT_MODULE_EXPORT void DecreaseLetters(DBPERM* /*session*/, QWidget* /*frame*/, int /*buildingId*/, int /*recordId*/) {}

HT_CHECK_EXPORT(ht::transactions::kDecreaseLetters, DecreaseLetters);

// Tenant invoicing.
HT_MODULE_EXPORT void TenantInvoicing(DBPERM* session, QWidget* parent, int /*buildingId*/, int /*recordId*/)
{
    if (!ht::hasRight(session, ht::Right::PromptPayment))
        return;
    CTenantInvoicingDlg dialog(session, parent);
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::transactions::kTenantInvoicing, TenantInvoicing);
