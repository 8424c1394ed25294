#pragma once
// Writing a remittance as a payable invoice to the tax agency's vendor: the
// invoice and its seven lines, which clear the four withholding accounts,
// charge the employer's shares and credit accounts payable with what is owed,
// in one transaction. Lines without a property take the company's.

#include "modules/Payroll/remittance/remittance_sums.h"

#include <QDate>
#include <QString>

class DBPERM;

namespace payroll {

struct RemittanceInvoiceData {
    int companyId = 0;
    int vendorId = 0;
    int propertyId = 0;  // 0: none (the company's property)
    QString number;      // empty: none
    QDate date;          // also the due date; its month (or the next, past "end_of_month") is the period
};

class RemittanceInvoice {
public:
    enum class Outcome { Saved, Duplicate, VendorGone, Failed };

    explicit RemittanceInvoice(DBPERM& session);

    // Nothing is written unless Saved.
    Outcome save(const RemittanceAccounts& accounts, const RemittanceTotals& totals,
                 const RemittanceInvoiceData& invoice);
    int savedInvoiceId() const { return m_savedId; }

    static QString savedMessage();
    static QString duplicateMessage();
    static QString vendorGoneMessage();
    static QString failedMessage();

private:
    DBPERM& m_session;
    int m_savedId = 0;
};

// The vendor's address as the invoice carries it: each line only when
// present, the province by name, the postal code in capitals.
QString vendorInvoiceAddress(DBPERM& session, const QString& address1, const QString& address2, const QString& city,
                             int province, const QString& postal);

}  // namespace payroll
