#pragma once
// Tenant invoices as the invoicing dialog reads and writes them. An invoice
// posts nothing: it is a header in tenant_invoices, one line per invoiced
// ledger row in tenant_invoice_items (a ledger row stands on one invoice at
// most), and, when printed, membership of a print batch (record type 6;
// batches of earlier runs filed tenant invoices under 5).

#include "platform/ole_date_time.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

class DBPERM;

namespace tenant_invoicing {

// The record types of print batches: tenant invoices now, and as earlier runs filed them.
inline constexpr int kBatchType = 6;
inline constexpr int kOlderBatchType = 5;
inline constexpr const char* kReportName = "Tenant Invoice";

// One invoice line: a ledger row and what the invoice says of it.
struct InvoiceLine {
    int ledgerId = 0;
    int tenant = 0;
    QString code;  // the charge code's name
    double amount = 0.0;
    COleDateTime date;
    QString description;
    // Where the description is remembered: a charge-list ID above 0, -1 the
    // rent charge's note, -2 the parking charge's note, 0 nowhere.
    int marker = 0;
    int itemId = 0;  // 0 for a line not saved yet
    bool use = true;
};

// One tenant of the set on screen.
struct InvoiceTenant {
    int tenant = 0;
    double balance = 0.0;
    bool use = true;
    QString unit;
    QString name;
    std::map<int, InvoiceLine> lines;  // by ledger ID
    int displayOrder = 0;
    bool print = false;
    bool taxed = false;
    QString addressType;  // "Primary" or "Billing": whose name and address the invoice carries

    double total() const;
};

using TenantSet = std::map<int, InvoiceTenant>;

// The property's current tenants with ledger charges on no invoice yet, and
// those charges.
TenantSet loadCandidates(DBPERM& session, int property);
// A saved invoice: its tenant under the invoice's name, and its lines as
// saved. `property` receives the unit's property (0 when not found).
TenantSet loadInvoice(DBPERM& session, int invoice, int* property);

// Saves the set in one transaction: with `current` above 0 that invoice is
// re-dated and its lines replaced (unticked ones removed, unless all are);
// otherwise one numbered invoice per ticked tenant. A charge that stands on
// another invoice stays there. The invoices to print are filed in a new
// print batch. Those invoices' IDs, or nothing when it failed (nothing saved).
std::optional<std::vector<int>> saveInvoices(DBPERM& session, const TenantSet& set, int current,
                                             const COleDateTime& date, const COleDateTime& due);

// Deletes the invoice and its lines; false when it failed.
bool deleteInvoice(DBPERM& session, int invoice);

// The IDs of the invoices of the print batch that holds `invoice`, joined by
// ","; empty when it is in none.
QString batchInvoices(DBPERM& session, int invoice);

// The parameters that print the invoices `ids` (joined by ", " or ",").
QString reportParameters(const QString& ids);

// Remembers the tenant's choice of printing its invoices.
bool setPrintInvoice(DBPERM& session, int tenant, bool print);

}  // namespace tenant_invoicing
