#pragma once
// One bank deposit of money received (table deposits): its item number, date,
// memo, the bank account the money goes into, company and accounting month.
// A deposit holds receipts (sales rows, paid = 1) and tenant payments
// (tenanthistory rows, depositid = the deposit). Each tenant payment has two
// ledger lines of record type 10: while it waits for a deposit, one on the
// account its code credits and one on the account it debits; in a deposit the
// second one stands on the deposit's bank account with recordid2 = the
// deposit. Payments posted together (tenanthistory_group) move together.
//
// The deposit's own lines (record type 6) are written by the deposit page;
// those with recordid2 -1 count toward the amount, those with a sales ID
// stand for receipts the deposit holds.

#include "core/accounting/paysales.h"
#include "core/accounting/transaction.h"
#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

#include <map>
#include <vector>

class CDepositItem : public CDBItem {
public:
    // name: the item number
    COleDateTime date;
    QString memo;
    double amount = 0.0;  // read: own lines with recordid2 -1 plus the bank lines of its payments
    int depositid = 0;    // the bank account
    int companyid = 0;
    // The posting date the page chose (its month's first day, or the entry's
    // date); written as its month after the end-of-month rule. Without one,
    // the date's. Read back as stored.
    COleDateTime period;
    bool update_payment_dates = false;
};

class DEPOSIT : public CDepositItem {
    HT_RECORD(DEPOSIT, "deposits")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults, then company, date and ID from the
    // restrictions that hold them.
    void reset() override;
    // "companyid", then with two keys "date" (an OLE day number), then with
    // three "id"; a key read that the map lacks is added to it empty.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;
    // 0 "item (short date)", 1 the amount.
    QString GetColumnText(int column) override;

    // What the deposit page shows: the receipts with their paid marks,
    // the payments in the deposit after this save and those it takes out.
    // Read only by the next save.
    virtual bool SetExtendedData(std::vector<PAYSALES>& receipts, std::map<unsigned long, TRANSACTION>& deposited,
                                 std::map<unsigned long, TRANSACTION>& removed);
    virtual bool GetCompany();
    // Proposes the next item number over all companies. Saved unchanged, the
    // proposal is checked under the number lock: one that another client has
    // saved meanwhile becomes the next free number. A typed number meets the
    // deposits' unique key as it is.
    virtual bool GetNextSequence();
    // The first day of the month the deposit posts to.
    COleDateTime PostingPeriod() const;

    std::vector<PAYSALES> receipts;
    std::map<unsigned long, TRANSACTION> deposited;  // by tenanthistory ID
    std::map<unsigned long, TRANSACTION> removed;    // by tenanthistory ID

protected:
    void initDefaults() { column_widths[0] = 200; }

    ht::SqlFragment GetRestrictionsString() override;
    // The bound columns and the amount, by date and amount.
    ht::SqlFragment GetSelectString() override;
    bool MakeFromRow(CRow& row) override;
    // Checks a proposed item number under the number lock.
    bool BeforeSave() override;
    // Moves receipts and payments in and out, rebuilds the payments' lines
    // and gives them the deposit's date, month and bank account; the payments
    // of a receipt taken out leave with it. False when a statement failed.
    bool AfterSave(bool isNew) override;
    // Releases the receipts and payments (each payment gets back its two
    // lines off the bank account) and archives and deletes the deposit's own
    // lines; false when a statement failed.
    bool DeleteItem() override;

private:
    QString m_proposedNumber;
};
