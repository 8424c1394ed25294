#pragma once
// An accounting company (table companies): its name, address and contact
// data, its current period, the property it may stand for, the start of its
// active fiscal year, and the default accounts that postings take when a
// property names none of its own. Each database user works in one current
// company, kept as that user's options row "AccountingCompany".
//
// A user's list of companies is limited to those his list permissions name.
// Saving writes the company's own row; its default accounts are written by
// SaveAccounts.

#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

#include <QByteArray>
#include <map>

class COMPANY : public CDBItem {
    // Made new or as a copy only: a company is never built from a restriction map.
    HT_RECORD_OWN_MAP_CONSTRUCTOR(COMPANY, "Companies")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults, the year start the current date and time,
    // no default accounts.
    void reset() override;
    void Copy(const CDBItem* other) override;

    // Sets the company's current period (an accperiods ID, 0 or more) in its
    // row; the record keeps its own. False without session or row, for a
    // period below 0, or when the statement failed.
    virtual bool SetPeriod(int period);
    // Stores the picture's bytes as the company's logo; no bytes remove it.
    virtual bool SetLogo(const QByteArray& logo);

    // The user's current company, loaded; without a choice the first company
    // by name that the user may list, or an empty record when there is none.
    static COMPANY GetCurrent(DBPERM* session);
    // Makes this company the user's current company, in the options table and
    // in the session's settings; all or nothing.
    bool SetCurrentCompany();
    // Whether the company takes its default accounts from the office-wide
    // defaults (true) or keeps its own (false).
    bool SetUseDefaults(bool follows);
    // Copies the office-wide defaults (options "company_default_" + setting)
    // into every company that uses them and into those companies' properties
    // that use their company's: each map takes an account column (of
    // buildings, of companies) to the setting's name. A column that is not an
    // account column refuses the whole copy. One transaction.
    bool CopyDefaults(std::map<QString, QString> propertyColumns, std::map<QString, QString> companyColumns);
    // Fills the default-account map from the company's row (prop_custom5
    // under "cam"); other entries stay.
    bool LoadAccounts();
    // Writes the map into the company's row and into the company's properties
    // that use its defaults, custom accounts missing from the map as 0. A key
    // that is not an account column refuses the save. One transaction.
    bool SaveAccounts();
    // Closes the fiscal year on `closingDate`: one journal entry "Year End
    // Reconciliation" with the next item number moves the balance of every
    // account closed at year end, per property and unit, onto
    // `closingAccount`. A company that stands for no property then gets a new
    // set of 24 periods from the day after, the old ones inactive, and a
    // current period, where it had one, moves to the first new period. All or
    // nothing; false for an invalid date.
    bool CloseYear(COleDateTime closingDate, int closingAccount);

    QString address;
    QString city;
    QString postal;
    int province = 0;
    int country = 1;
    QString legalname;
    QString email;
    QString fax;
    QString phone;
    QString website;
    QString business_number;
    int current_period = 0;   // an accperiods ID
    int buildingid = 0;       // the property the company stands for; 0 none
    COleDateTime year_start;  // first start of its active periods (read only)
    // Account column -> account ID (0 none); prop_custom5 lives under "cam".
    std::map<QString, int> accounts;

protected:
    void initDefaults() { column_widths[0] = 150; }

    // The permitted companies (or the record's own row) by name, with the
    // year start computed from the active periods.
    ht::SqlFragment GetSelectString() override;
    bool MakeFromRow(CRow& row) override;
    // Deletes the company with its accounts, vendors, ledger lines, payments
    // and vendor invoices, and leaves its properties without a company, in one
    // transaction; false, and nothing deleted, when a statement failed.
    bool DeleteItem() override;
    // Writes the default accounts of the map, when it holds any. A new
    // company is then set up from the restrictions "copy_company" (a company
    // to copy from, -1 the default chart of accounts, -2 nothing, -3 a
    // default chart shared by all companies from now on), "copy_vendors" and
    // "copy_accounts" ("1" copies that company's vendors or accounts): its
    // visible custom fields, account 349 for opening balances, its default
    // accounts by name and 24 periods from its year start. All of the set-up
    // or nothing; false for an invalid year start, or when the setup module's
    // default chart cannot be had (the user is told).
    bool AfterSave(bool isNew) override;

private:
    // The session and a row to work on.
    bool canWrite() const { return db && ID >= 1; }
};
