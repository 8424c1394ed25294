#pragma once
// One cheque that pays several tenants at once (a row of table sales). The
// distribute-cheque page posts one tenant payment per tenant and links each
// to the cheque in sales_tenanthistory; a deposit that includes the cheque
// takes the linked payments with it. The cheque's receivable lines are ledger
// lines of record type 7.

#include "core/property/apt.h"
#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

#include <vector>

// One tenant payment that a cheque covers; a payment group is one item.
struct tenanthistory_sales {
    APT unit;             // ID and name, its building's ID and name, the tenant's full name as tenantName
    double amount = 0.0;  // sign turned: a payment of -500.00 gives 500.00
    int tenanthistory_id = 0;
};

class distribute_cheque : public CDBItem {
    HT_RECORD(distribute_cheque, "sales")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults (unit, customer and sales type kept), a null
    // period, then company, date and ID from the restrictions that hold them.
    void reset() override;
    // As DEPOSIT's: "companyid", with two keys "date", with three "id".
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    // Unit, customer and sales type are not copied.
    void Copy(const CDBItem* other) override;
    // 0 "name (short date)", 1 the amount.
    QString GetColumnText(int column) override;

    virtual bool GetCompany();
    // Proposes the next item number over all sales rows. Saved unchanged, the
    // proposal is checked under the number lock: one that another client has
    // saved meanwhile becomes the next free number.
    virtual bool GetNextSequence();

    // Appends the payments linked to the cheque, a group as one item with its
    // total; false, with nothing appended, when they could not be read.
    bool GetTenanthistory(std::vector<tenanthistory_sales>& out);
    // Links the payments to the cheque; false for none, or when the statement failed.
    bool WriteTenantHistory(std::vector<int>& tenanthistoryIds);

    COleDateTime date;
    QString memo;
    QString itemnumber;
    APT unit;             // its ID and its building's ID are written
    double amount = 0.0;  // read: the cheque's own lines with recordid2 -1
    int customerid = 0;
    int archartid = 0;  // the receivable account
    int companyid = 0;
    int sales_type = 0;
    COleDateTime period;  // written as given; when not, from the date by the end-of-month rule

protected:
    void initDefaults() { column_widths[0] = 200; }

    ht::SqlFragment GetRestrictionsString() override;
    ht::SqlFragment GetSelectString() override;
    bool MakeFromRow(CRow& row) override;
    // Checks a proposed item number under the number lock.
    bool BeforeSave() override;
    // The lines of record type 10 of the payments linked to this cheque and
    // pointing to it take its date, its period's month and its receivable account.
    bool AfterSave(bool isNew) override;
    // Archives the cheque and its lines, deletes its lines and links; the
    // payments stay.
    bool DeleteItem() override;

private:
    // The period the row is written with.
    COleDateTime writtenPeriod() const;

    QString m_proposedNumber;
};
