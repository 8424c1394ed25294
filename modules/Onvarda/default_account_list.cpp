/*
 * Holds the default chart of accounts as a compile-time table and hands out a read-only view of
 * it. createDefaultAccounts walks that view from top to bottom and writes the accounts a company
 * lacks, so a new sub-account row belongs below its parent's row: "4000::4002" comes after "4000".
 * Where the description is null, that function fills in the account's name; a row gives its own
 * text to drop the parent's prefix, as "Swimming Pool Fees" does for "Fee Income::Swimming Pool
 * Fees". The array size is written out and has to grow with the rows: one row too many does not
 * compile, while a size too large leaves trailing entries with a null number and type 0.
 */
#include "modules/Onvarda/default_account_list.h"

#include <array>

namespace ht::onvarda {

namespace {

// Types: 1 Accounts Payable, 2 Accounts Receivable, 3 Bank, 6 Equity, 7 Expense,
// 9 Income, 12 Other Current Asset, 13 Other Current Liability, 14 Other
// Expense, 15 Other Income. Every company default account that a posting
// takes has its account here (core/accounting/company_accounts.cpp).
constexpr std::array<DefaultAccount, 79> kDefaultAccounts{{
    {"1000", "Bank Account", nullptr, 3},
    {"1800", "Accounts Receivables", nullptr, 2},
    {"1500", "Rent Receivables", nullptr, 2},
    {"1900", "GST/HST Paid", nullptr, 12},
    {"2000", "Security Deposits", nullptr, 13},
    {"2010", "Accounts Payable", nullptr, 1},
    {"2020", "CPP Clearing", nullptr, 1},
    {"2030", "EI Clearing", nullptr, 1},
    {"2040", "Union Dues Clearing", nullptr, 1},
    {"349", "Beginning Balance Equity", nullptr, 6},
    {"3100", "Retained Earnings", nullptr, 6},
    {"3330", "Drawings", nullptr, 6},
    {"4000", "Fee Income", nullptr, 9},
    {"4000::4001", "Fee Income::Laundry", nullptr, 9},
    {"4000::4002", "Fee Income::Swimming Pool Fees", "Swimming Pool Fees", 9},
    {"4000::4003", "Fee Income::Vending Commissions", "Vending Commissions", 9},
    {"4000::4004", "Fee Income::NSF Charges", "NSF Charges", 9},
    {"4100", "Rental Income", nullptr, 9},
    {"4200", "Income", nullptr, 9},
    {"6010", "Amortization Expense", nullptr, 7},
    {"6020", "Automobile Expense", nullptr, 7},
    {"6030", "Bank Service Charges", nullptr, 7},
    {"6040", "Cash Discounts", nullptr, 7},
    {"6050", "Contributions", nullptr, 7},
    {"6060", "Depreciation Expense", nullptr, 7},
    {"6070", "Dues and Subscriptions", nullptr, 7},
    {"6080", "Equipment Rental", nullptr, 7},
    {"6090", "Filing Fees", nullptr, 7},
    {"6100", "Insurance", nullptr, 7},
    {"6100::6101", "Insurance::Disability Insurance", nullptr, 7},
    {"6100::6102", "Insurance::Errors & Omissions", nullptr, 7},
    {"6100::6103", "Insurance::Liability Insurance", nullptr, 7},
    {"6110", "Interest Expense", nullptr, 7},
    {"6110::6111", "Interest Expense::Finance Charge", nullptr, 7},
    {"6110::6112", "Interest Expense::Loan Interest", nullptr, 7},
    {"6110::6113", "Interest Expense::Mortgage", nullptr, 7},
    {"6110::6114", "Interest Expense::LMR Credit", nullptr, 7},
    {"6120", "Lease Commission", nullptr, 7},
    {"6130", "Licenses and Permits", nullptr, 7},
    {"6140", "Management Fees", nullptr, 7},
    {"6150", "Meals and Entertainment", nullptr, 7},
    {"6160", "Miscellaneous", nullptr, 7},
    {"6170", "Postage and Delivery", nullptr, 7},
    {"6180", "Printing and Reproduction", nullptr, 7},
    {"6190", "Professional Fees", nullptr, 7},
    {"6190::6191", "Professional Fees::Accounting", nullptr, 7},
    {"6190::6192", "Professional Fees::Consulting", nullptr, 7},
    {"6190::6193", "Professional Fees::Legal Fees", nullptr, 7},
    {"6200", "Rent", nullptr, 7},
    {"6210", "Repairs", nullptr, 7},
    {"6210::6211", "Repairs::Building Repairs", nullptr, 7},
    {"6210::6212", "Repairs::Computer Repairs", nullptr, 7},
    {"6210::6213", "Repairs::Equipment Repairs", nullptr, 7},
    {"6220", "RRSP", nullptr, 7},
    {"6230", "Supplies", nullptr, 7},
    {"6230::6231", "Supplies::Marketing", nullptr, 7},
    {"6230::6232", "Supplies::Office", nullptr, 7},
    {"6240", "Taxes", nullptr, 7},
    {"6240::6241", "Taxes::Federal", nullptr, 7},
    {"6240::6242", "Taxes::Local", nullptr, 7},
    {"6240::6243", "Taxes::Property", nullptr, 7},
    {"6240::6244", "Taxes::Provincial", nullptr, 7},
    {"6240::6245", "Taxes::CPP", nullptr, 7},
    {"6240::6246", "Taxes::EI", nullptr, 7},
    {"6250", "Telephone", nullptr, 7},
    {"6260", "Tenant Rent Credit", nullptr, 7},
    {"6270", "Travel", nullptr, 7},
    {"6280", "Utilities", nullptr, 7},
    {"6280::6281", "Utilities::Gas", nullptr, 7},
    {"6280::6282", "Utilities::Water", nullptr, 7},
    {"6280::6283", "Utilities::Electric", nullptr, 7},
    {"6290", "Wages", nullptr, 7},
    {"6290::6291", "Wages::Salary", nullptr, 7},
    {"6290::6292", "Wages::Regular Hourly Pay", nullptr, 7},
    {"6290::6293", "Wages::Overtime Pay", nullptr, 7},
    {"6300", "WCB", nullptr, 7},
    {"7000", "Interest Income", nullptr, 15},
    {"7100", "Other Income", nullptr, 15},
    {"8000", "Other Expenses", nullptr, 14},
}};

}  // namespace

// The view points into static storage, so nothing is copied and both the span and the strings in
// it stay valid for the whole run of the program. The number is what identifies an entry:
// createDefaultAccounts looks up existing accounts by number alone. Changing a name, description
// or type here therefore leaves accounts already written as they are, while changing a number
// makes a company that holds the old one receive a further account at the next call.
std::span<const DefaultAccount> defaultAccountList() { return kDefaultAccounts; }

}  // namespace ht::onvarda
