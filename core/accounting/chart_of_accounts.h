#pragma once
// One account of the general-ledger chart of accounts (table ChartOfAccounts),
// with what some accounts keep in other tables: the bank details of a bank
// account (bank_information), its budget per accounting period and property
// (budget_account_company), and figures read from its ledger lines.
//
// Accounts form a hierarchy by name: a sub-account is stored under its
// parent's name and number, each followed by "::" (Utilities::Water), and
// lists show the part of the number after the last "::". A record restricted
// to a company ("companyid") lists that company's accounts and those of
// company 0, which belong to every company.

#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <vector>

namespace ht {
class TransactionScope;
}

// The budget of an account for one accounting period, company-wide or for
// one property.
struct BUDGET {
    COleDateTime start;  // first day of the period
    COleDateTime end;    // last day of the period
    double amount = 0.0;
    short periodno = 0;
    int companyid = 0;
    int property_id = 0;  // 0 or less: the company-wide budget
};

class CHARTOFACCOUNTS : public CDBItem {
    HT_RECORD(CHARTOFACCOUNTS, "ChartOfAccounts")
public:
    // The names of the account types: type n is entry n - 1. The table
    // column holds the first 19 as an enumeration in this order; "Add New"
    // (20) exists only in lists.
    static const std::vector<QString> account_types;
    static constexpr int kBankType = 3;

    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults, parent id 0, the company of the
    // restriction "companyid", no budgets and no bank details of its own.
    void reset() override;
    // Keeps the map; its "companyid" becomes the account's company.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    // Every field but the bank details, which belong to the row they were
    // loaded for.
    void Copy(const CDBItem* other) override;
    // Never an account without a name, however the record was made.
    bool WriteData() override;
    // Opens the accounting module's chart-of-accounts editor on this account.
    void EditItem(DBPERM* session, QWidget* parent) override;
    // The last part of the account number.
    QString GetDescriptor() override;
    // 0 the last part of the number, 1 the name, 2 the type's name (empty
    // for a type without one; type 0 shows the first).
    QString GetColumnText(int column) override;

    // Sum of the account's ledger lines of `company` (0: the account's own)
    // up to `date` (when valid and after 1900); with `reconciled` not 0 only
    // the lines of that reconciled state, up to their reconcile date.
    double CurrentBalance(DBPERM* session, int reconciled, int company, const COleDateTime& date);
    // Loads the bank details of the account's company; false without a row.
    bool GetBankInfo();
    // The budget rows of the account, loaded on first use for `company` (0 or
    // less: the account's own); once loaded, kept whatever company is asked.
    std::vector<BUDGET>& GetBudget(int company);
    // 13 totals: entry m the ledger lines of calendar month m from four
    // months before `date` on, entry 0 those without a date.
    std::vector<double> GetMonthlyTotals(const COleDateTime& date);
    // The latest reconcile date of the account's lines of `company`; a null
    // date when there is none.
    COleDateTime LastReconciliation(int company);

    QString Description;
    QString AccountNumber;
    int AccountType = 0;  // 1..20, an entry of account_types
    bool IsActive = true;
    int CompanyID = 0;  // 0: all companies
    int cam = 0;
    double StartingBalance = 0.0;  // never read from the table
    int consolidated = 0;
    QString parent_number;  // the parent's account number, prefixed on save
    bool close_year_end = false;

    // The bank details of a bank account: filled by GetBankInfo or by the
    // editor, never by a list or a copy.
    QString bank_name;
    QString bank_address;
    QString bank_city;
    QString bank_postal;
    QString bank_spare_text;
    int bank_province = 0;
    QString bank_institution;
    QString bank_branch;
    QString bank_account;
    QString bank_account_desc_cheque;
    double bank_reserve = 0.0;
    int bank_current_cheque = 0;
    int bank_id = 0;
    int bank_companyid = 0;
    int bank_spare_flag = 0;
    int bank_country = 0;
    // The bank details above are the account's own: GetBankInfo found its
    // row, or the editor that filled them says so. Only then does a save
    // rewrite the account's bank row, so an account read from a list never
    // overwrites it with empty details.
    bool bank_loaded = false;

    bool management_fee = false;
    std::vector<BUDGET> budgets;  // cache of GetBudget; saved with the account

protected:
    void initDefaults();
    // The accounts of the company and of company 0 by account number; every
    // account without a company.
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    // The name and number under the parent's, and company 0 when accounting
    // is shared by all companies ("GlobalAccounting").
    ht::SqlFragment GetWriteData() override;
    ht::SqlFragment GetNewLocation() override;
    // Rewrites the bank row (when the details are the account's own) and the
    // budget rows, in the save's transaction. False without a session or a
    // row, or when a statement failed.
    bool AfterSave(bool isNew) override;
    // Refuses an account with ledger lines other than type 8; removes those.
    bool DeleteItem() override;
    QString NamePathColumn() const override;

private:
    bool writeBankRow(ht::TransactionScope& scope);
    bool writeBudgets(ht::TransactionScope& scope);
};
