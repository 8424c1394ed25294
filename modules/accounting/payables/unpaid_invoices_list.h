#pragma once
// The outstanding vendor invoices of a company, without their view: every
// invoice not marked paid whose lines are not covered by the payments that
// stand, with its due date, its discount terms and what is still open. What
// a payment paid counts only while the payment is not voided, and without
// its discount lines, as the payment page counts it: an invoice whose only
// payment was voided is outstanding again. The batch payment reads its
// ticked invoices again through the same statement.

#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <vector>

class CRow;
class DBPERM;

namespace accounting {

struct UnpaidInvoice {
    int id = 0;
    int vendorId = 0;  // 0: none on the invoice
    QString itemNumber;
    QString dueDate;       // as the server writes it
    QString discountDate;  // "None" when the invoice offers no discount
    double discountAmount = 0.0;
    double outstanding = 0.0;  // the invoice's lines, less what stands paid, with its credits
    QString name;              // the vendor or payee
};

struct UnpaidFilter {
    COleDateTime from;  // the due date's range; a date that is not valid leaves that end open
    COleDateTime to;
    QString text;  // part of the name or the reference; "is:held" counts as none
};

class UnpaidInvoices {
public:
    explicit UnpaidInvoices(DBPERM& session);

    // The company's outstanding invoices within the filter, the discount date
    // first while the discount is open, else by the due date. `cash`: the
    // lines wait as pending lines. `invoiceId` above 0: that invoice alone.
    // Empty when the read failed.
    std::vector<UnpaidInvoice> load(int companyId, bool cash, const UnpaidFilter& filter, int invoiceId = -1);

    // The statement of the list: the company's outstanding invoices, `where`
    // added to the invoices' condition and `having` to the outstanding one,
    // each as " AND ..." (SqlConditions::andEach) or empty.
    static ht::SqlFragment query(int companyId, bool cash, const ht::SqlFragment& where,
                                 const ht::SqlFragment& having);
    // One row of that statement.
    static UnpaidInvoice readRow(const CRow& row);

private:
    DBPERM& m_session;
};

}  // namespace accounting
