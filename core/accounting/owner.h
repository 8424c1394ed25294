#pragma once
// A property owner (table Owners): the person or firm for whom the office runs
// buildings or single units, collects the rent and pays out the balance. The
// owner's e-mail addresses live in the shared e-mail tables; the owner's
// buildings and units, with shares and fee settings, in owner_building, which
// the owner form writes.
//
// Owner billing hangs off the same record: the batch list of a period, the
// batch run that invoices the owners' management fees, pays them and writes
// the owners' monthly disbursements, and the prepaid-rent carries of each
// invoice. The batch run is one transaction: everything or nothing.

#include "core/accounting/owner_billing.h"
#include "core/people/email_address.h"
#include "core/records/db_item.h"
#include "core/records/sql_fragment.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>
#include <vector>

namespace ht {
class TransactionScope;
}

class OWNER : public CDBItem {
    HT_RECORD(OWNER, "Owners")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults and no e-mail addresses.
    void reset() override;
    // A map that is not empty replaces the restrictions; an empty one keeps them.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;

    // The owner's buildings and units, owned_percent the stored percentage.
    std::vector<OWNER_BUILDING> GetProperties();

    // Each active owner's share of the period's income and expenses, prepaid
    // rent and management fee, by owner id; all companies for a company id of
    // 0 or less, only this owner when the record has an id. A null period
    // start takes everything up to the period end.
    OwnerBatchList GetBatchList(int companyId, COleDateTime periodStart, COleDateTime periodEnd);

    // Called with the caller's cookie and "Creating invoice for <owner>"
    // before each owner; its answer is not looked at (the run cannot be
    // cancelled). The cookie is as wide as a pointer: callers pass one.
    using Progress = bool (*)(std::intptr_t cookie, QString& text);
    // Invoices the management fee of every selected owner of the list, pays
    // the invoices with one payment to the management company (vendorId),
    // writes the owners' disbursements when asked, records the invoice date
    // as each selected owner's last invoice, stores the next invoice number
    // and files the invoices as one batch, all in one transaction. The number
    // of the first invoice made (the stored next number when none was made);
    // -1 without a session or when the run failed (then nothing is written).
    // A selected owner whose last invoice date is no longer the list's (billed
    // elsewhere since the list was read) is left out.
    struct BatchRunReport {
        int invoicesMade = 0;       // by the committed run
        QStringList ownersLeftOut;  // names of the owners left out
    };
    int CreateBatchInvoices(const COleDateTime& invoiceDate, const OwnerBatchList& batchList, int vendorId,
                            int expenseAccountId, int companyId, const COleDateTime& periodStart,
                            const COleDateTime& periodEnd, bool writeDisbursements, int disbursementAccountId,
                            Progress progress = nullptr, std::intptr_t cookie = 0, BatchRunReport* report = nullptr);

    QString address;
    QString city;
    QString postal;
    int province = 1;
    QString legalname;
    QString email;
    QString fax;
    QString phone;
    QString website;
    double percent = 0;
    double fix_fee = 0;
    double fee_min = 0;
    QString phone2;
    QString phone3;
    int country = 1;
    bool isActive = true;
    std::vector<email_address> email_addresses;

protected:
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    // Rewrites the owner's e-mail addresses (with the e-mail field as the
    // only one when the list is empty); part of the save's transaction.
    bool AfterSave(bool isNew) override;

private:
    // The tests reach the billing steps below one by one.
    friend class OwnerBillingProbe;

    // Fills the pieces of the owner's rows (of `rows`) that the invoice and
    // the disbursement statements use: building and unit ids joined by ", ",
    // and SQL CASE expressions from buildings.id / apts.id to each row's net
    // and fee.
    void GetBuildingUnitData(ht::SqlFragment& buildingIds, ht::SqlFragment& unitIds, ht::SqlFragment& buildingNet,
                             ht::SqlFragment& unitNet, ht::SqlFragment& buildingFee, ht::SqlFragment& unitFee,
                             const std::vector<OWNER_BUILDING>& rows, const OWNER_INCOME& owner);

    // The stored next management-invoice number; 1 without a session or row.
    int NextInvoiceNumber();
    // The owner's prepaid-rent carries, then one management invoice numbered
    // from `invoiceNumber` (a number in use is skipped; the number then
    // follows the invoice made). The invoice id; 0 when the owner owes no fee
    // (and force is not set); -1 when a statement failed or wrote nothing it
    // had to (the transaction is then failed). Runs in the caller's transaction.
    int MakeNextInvoice(ht::TransactionScope& scope, int& invoiceNumber, const OWNER_INCOME& owner,
                        const COleDateTime& invoiceDate, int companyId, int vendorId, int expenseAccountId,
                        const COleDateTime& periodStart, const COleDateTime& periodEnd, bool force);
    // The owner's monthly disbursement of the management payment `paymentId`
    // that paid `invoiceIds` (an id list, ht::idList); false when a statement
    // failed (the transaction is then failed).
    bool MakeChequeToOwner(ht::TransactionScope& scope, const COleDateTime& invoiceDate, const OWNER_INCOME& owner,
                           int paymentId, const ht::SqlFragment& invoiceIds, int companyId, int disbursementAccountId);
    // Carries the prepaid rent of the owner's buildings that post it to an
    // account of their own into rent income on the day before the invoice
    // date and back on the invoice date, one journal entry per company and
    // carry. Buildings in `carriedBuildings` are skipped and the ones carried
    // are added, so a building of two owners is carried once per run. False
    // when a statement failed (the transaction is then failed).
    bool AdjustPrepaidRents(ht::TransactionScope& scope, const COleDateTime& invoiceDate, int ownerId);

    // The buildings carried so far in the current batch run.
    std::set<int> carriedBuildings;
};
