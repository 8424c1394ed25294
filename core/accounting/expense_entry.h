#pragma once
// One general-ledger line (tables expenseentry and extraexpenseentry, which
// share their columns). A line belongs to its document by record type and
// record id: 1 payments, 3 invoices, 4 generalledger, 6 deposits, 7 sales,
// 10 tenanthistory. Amounts are signed: debits positive, credits negative.

#include "core/accounting/expense_tax.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

class DBPERM;

struct EXPENSEENTRY {
    double amount = 0.0;  // Amount
    int buildingid = 0;   // 0 or less: no property
    int unitid = 0;       // 0 or less: no unit
    int recordid = 0;     // RecordID: the document in its own table
    COleDateTime date;
    int chartid = 0;  // ChartID: the account
    QString description;
    int recordid2 = 0;  // a related document; -1 leaves the line out of the document's own sums
    std::int16_t recordtype = 0;
    int jobid = 0;
    int cam = 0;  // the CAM charge
    int companyid = 0;
    int id = 0;  // the row; 0 lets the database number a new line
    // Kept by the entry grids, never written.
    int grid_number = 0;
    double grid_value1 = 0.0;
    double grid_value2 = 0.0;
    double quantity = 0.0;
    double unitprice = 0.0;
    int itemid = 0;
    std::vector<EXPENSETAX> taxes;  // written by the document that owns the line
    QString grid_text;              // kept by the entry grids, never written
    int reconciled = 0;
    // Written only when valid. None until the line is reconciled: a zero date
    // would be stored, and read back as the account's last reconciliation.
    COleDateTime reconcile_date = ht::nullDate();
    QString changedby;            // the database user who wrote the line
    COleDateTime period;          // the line's accounting month
    double discount = 0.0;        // of a payment line: its part of the invoice's discount
    int extraexpenseentry_id = 0;  // of an invoice line: the purchase-order line it bills; not written by WriteVector

    // Inserts every line with one statement into ExpenseEntry, or
    // ExtraExpenseEntry when `extra` is nonzero. A line without a valid period
    // takes, in the caller's vector too, the first of its date's month. A line
    // without a valid date refuses the whole vector: nothing is written.
    // False also without a session or when the statement failed; an empty
    // vector writes nothing and is true.
    static bool WriteVector(DBPERM* session, std::vector<EXPENSEENTRY>& lines, int extra);
    // Deletes the lines of one document from ExpenseEntry (or
    // ExtraExpenseEntry); their taxes stay for their owners to delete. False
    // without a session or when the statement failed.
    static bool DeletePrevious(DBPERM* session, int recordId, int recordType, int extra);
    // The display names of the ids that lines carry. The argument maps
    // "property", "unit", "account", "job", "cam" and "company" to lists of
    // ids, each id after a comma (",5,9"); a key that is missing is added with
    // an empty list. The result holds one map of id -> name per kind: 0
    // properties, 1 units, 2 accounts, 3 jobs, 4 CAM charges, 5 companies, 6
    // account numbers.
    static std::vector<std::map<int, QString>> TypeLookup(DBPERM* session, std::map<QString, QString>& ids);
};
