#pragma once
// The GST/HST a company owes for a date range: what it collected and paid on
// the accounts the tax types classify (0 taxable revenue, 1 collected and
// paid, 2 paid, 3 collected), summed in exact cents, and the remittance
// written as an invoice to the tax authority's vendor with a record of the
// return. Each amount is taken as DECIMAL(12,2) before it is summed; totals
// are read as decimal text into whole cents.

#include <QDate>
#include <QString>

#include <optional>

class DBPERM;

namespace accounting {

struct GstPeriod {
    static constexpr int kAllProperties = -1;  // every entry of the company
    static constexpr int kNoProperty = -2;     // only entries that belong to no property

    int companyId = 0;
    int propertyId = kAllProperties;  // a property (1 or more) or one of the two above
    QDate from;
    QDate to;
};

struct GstTotals {
    qint64 revenueCents = 0;
    qint64 collectedCents = 0;
    qint64 paidCents = 0;
    qint64 netCents() const { return collectedCents - paidCents; }
};

struct GstInvoice {
    int vendorId = 0;
    QDate date;
    QDate dueDate;
    QString number;  // empty: none (NULL, which never collides)
};

class GstRemittance {
public:
    enum class Outcome { Created, Duplicate, TotalChanged, NoPayablesAccount, VendorGone, Failed };

    explicit GstRemittance(DBPERM& session);

    // Sums the period into the session's gst_sums, one row per classified
    // account with entries; nullopt when a statement failed.
    std::optional<GstTotals> calculate(const GstPeriod& period);

    // Writes the remittance in one transaction that sums the period again:
    // refused when its net is no longer `shownNetCents`, when the property or
    // company has no payables account, when the vendor is gone, or when the
    // vendor already has an invoice of that number. Nothing is written unless
    // Created.
    Outcome create(const GstPeriod& period, const GstInvoice& invoice, qint64 shownNetCents);

    int createdInvoiceId() const { return m_createdId; }
    // The totals the last calculation or refused creation found.
    const GstTotals& totals() const { return m_totals; }

private:
    bool createSumsTable();

    DBPERM& m_session;
    GstTotals m_totals;
    int m_createdId = 0;
};

}  // namespace accounting
