/*
 * Loads the session's in-memory access rights and configuration from the database. List access and
 * function rights are fetched through MakeResultSet, whose failures go through the session's
 * reconnect and report handling. The two option loaders use PerformQuickQuery and then collect the
 * rows with GetResult under the same text. Both option loaders put fallback values into options
 * before they query, so stored rows must be inserted afterwards to win. options is not emptied
 * between loads, so a name with neither a default nor a row keeps its earlier value.
 */
#include "core/db/dbperm.h"

#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

#include <utility>
#include <vector>

namespace {

constexpr int kManagerRight = 38;  // implies the rights below
constexpr int kManagedFirst = 40;
constexpr int kManagedLast = 68;
constexpr int kManagedExtra = 71;

// Set at every connect before the load; a row of the `options` table replaces them.
const std::pair<const char*, const char*> kDefaultSettings[] = {
    {"GlobalAccounting", "0"},
    {"LMR_Label", "LMR"},
    {"eviction_grace_days", "14"},
    {"n1_note", ""},
    {"n1_bottom_note", ""},
    {"cheque_style_name", "preprinted cheque"},
    {"hide_buildings", "0"},
    {"default_tenant_pay_type", "0"},
    {"purchase_order", "Purchase Order"},
    {"sales_invoice", "Sales Invoice"},
    {"direct_lmr", "1"},
    {"invoice_template", "Invoice_Template_1"},
    {"unit_order", "Apts.Name REGEXP '^[a-zA-Z]', Apts.Name REGEXP '[bB]$' DESC, (Apts.Name+0), Apts.Name ASC"},
    {"cheque_signature", "2"},
    {"aso_on_cheque", "0"},
    {"cheque_gray_box", "0"},
    {"work_order_report", "Work Orders"},
    {"cheque_address", "0"},
    {"cheque_amount_top", "3.4"},
    {"cheque_amount_left", "16.9"},
    {"warn_on_zero_rent", "0"},
    {"bank_company_specific", "0"},
};

// The settings read from the `options` table, in the order they are asked for.
const char* const kLoadedSettings[] = {
    "IntegratedAccounting",
    "2.1_upgrade_date",
    "GlobalAccounting",
    "posting_period",
    "eviction_grace_days",
    "n1_note",
    "n1_bottom_note",
    "choose_company_dlg",
    "bank_hash",
    "banking_short_name",
    "banking_long_name",
    "banking_customerno",
    "banking_default",
    "banking_data_centre",
    "cheque_style_name",
    "purchase_order",
    "sales_invoice",
    "form_cache",
    "unit_order",
    "warn_on_none",
    "reset_building",
    "credit_username",
    "credit_password",
    "end_of_month",
    "cheque_signature",
    "write_parking_on_movein",
    "bank_eft_batch",
    "cash_accounting",
    "hide_buildings",
    "direct_lmr",
    "invoice_template",
    "custom_unit_tab",
    "db_version",
    "automatic_updates",
    "version3",
    "use_last_query",
    "work_order_report",
    "default_tenant_pay_type",
    "use_balance_shortcut",
    "use_large_font",
    "bank_default",
    "cheque_address",
    "cheque_amount_top",
    "cheque_amount_left",
    "warn_on_zero_rent",
    "aso_on_cheque",
    "bank_company_specific",
    "QTVN",
    "cheque_gray_box",
};

}  // namespace

// Builds, per table number, the comma-separated record ids the user was granted, plus a flag for
// access to all records.
void DBPERM::RecreateListperms()
{
    const ht::SqlFragment sql =
        ht::sql("SELECT RecordID, TableID FROM ListPerms WHERE UserName = ? AND TableID IN (0,1,2,3,4,5)", GetUser());

    // Cleared before the query runs, so grants from an earlier load do not survive even when this
    // one brings no result.
    for (LISTACCESS& entry : listPerms)
        entry = LISTACCESS();

    CResultSet result = MakeResultSet(sql);
    if (!result)
        return;
    while (CRow row = result.GetNextRow()) {
        const int table = CNumber::parseInt(row(1).str());
        // The table number comes from the database and is used as an array index, so it is checked
        // against the array's bound whatever the IN list asked for.
        if (table < 0 || table >= kListTables)
            continue;
        const QString record = row(0).str();
        // RecordID 0 stands for every record of the table. The 0 is still appended to ids below,
        // so the flag has to be looked at separately from the list.
        if (record == QLatin1String("0"))
            listPerms[table].all = 1;
        listPerms[table].ids += record + QLatin1String(", ");
    }
    // Rows 12 and 15 build "12, 15, ", and chopping two characters leaves "12, 15". A table
    // without rows gets "-1" instead, so after this loop the list is not blank.
    for (LISTACCESS& entry : listPerms) {
        if (entry.ids.isEmpty())
            entry.ids = QStringLiteral("-1");
        else
            entry.ids.chop(2);
    }
}

// Turns the user's Permissions rows into an array of flags indexed by FunctionID, the form
// hasRight reads.
void DBPERM::LoadRights()
{
    const ht::SqlFragment sql = ht::sql("SELECT FunctionID FROM Permissions WHERE UserName = ?", user);

    CResultSet result = MakeResultSet(sql);
    if (!result)
        return;
    // Reset only once there is a result: when the query brings none, the early return above leaves
    // the previous rights in force.
    rights.assign(kRightsCount, 0);
    while (CRow row = result.GetNextRow()) {
        const int function = CNumber::parseInt(row(0).str());
        if (function >= 0 && function < kRightsCount)
            rights[size_t(function)] = 1;
    }
    // Expanded after all rows are read, so row order does not matter. A user with just row 38 ends
    // up with 38, 40 to 68 and 71; rights 39, 69 and 70 still need rows of their own. The indexes
    // are used unchecked, so kRightsCount must stay above 71.
    if (rights[kManagerRight] == 1) {
        for (int i = kManagedFirst; i <= kManagedLast; ++i)
            rights[size_t(i)] = 1;
        rights[kManagedExtra] = 1;
    }
}

// Applies defaults first and stored rows second: eviction_grace_days is 14 without a row, while a
// row holding 30 replaces it.
void DBPERM::LoadSettings()
{
    for (const auto& [name, value] : kDefaultSettings)
        options.insert(QString::fromLatin1(name), QString::fromLatin1(value));

    // The name list becomes part of the statement, so a stored setting is read here only if
    // kLoadedSettings names it.
    std::vector<ht::SqlFragment> names;
    for (const char* name : kLoadedSettings)
        names.push_back(ht::sqlText(QString::fromLatin1(name)));
    const ht::SqlFragment sql = ht::sql("SELECT name, value FROM options where name IN(?)", ht::joined(names, ","));
    // Sent with no tolerated error, so a failure comes back as a status instead of a QueryFailure.
    // GetResult then finds nothing under this text and the defaults stand.
    PerformQuickQuery(sql);
    // Collected by its own text: a result that some earlier caller left
    // uncollected must not be read as the settings.
    CResultSet result = GetResult(sql);
    while (CRow row = result.GetNextRow()) {
        const QString name = row(QStringLiteral("name")).str();
        const QString value = row(QStringLiteral("value")).str();
        options.insert(name, value);
        // The version3 row is stored under both names, because the version member is filled from
        // the "version" entry after the loop. Without that row the member takes whatever entry was
        // there before, or an empty string.
        if (name == QLatin1String("version3"))
            options.insert(QStringLiteral("version"), value);
    }
    version = options[QStringLiteral("version")];
}

void DBPERM::LoadCompany()
{
    // Set before the query so that a user without a row, or a failed query, leaves -1 rather than
    // the company of an earlier load.
    options.insert(QStringLiteral("AccountingCompany"), QStringLiteral("-1"));
    // The row is matched on the login name the server reports for this connection, cut at the @,
    // so anna@localhost looks for anna. The session's own user member plays no part.
    const ht::SqlFragment sql = ht::sql("SELECT name, value FROM options where name IN('AccountingCompany') and "
                                        "user=SUBSTRING_INDEX(SYSTEM_USER(),'@',1)");
    PerformQuickQuery(sql);
    CResultSet result = GetResult(sql);
    while (CRow row = result.GetNextRow())
        options.insert(row(QStringLiteral("name")).str(), row(QStringLiteral("value")).str());
}
