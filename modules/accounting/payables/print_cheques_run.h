#pragma once
// A cheque print run without its window: the ticked payments without a number
// get the next numbers of their own bank accounts, in one transaction; the
// cheques are then requested from the reports module, and only once their
// print started are they marked printed and filed as one print batch, in a
// second transaction. A print that did not start marks nothing: the cheques
// keep their numbers and stay in the list. The report export is bound before
// anything is written, so a missing module is told first; its run is numbered
// and, printing nothing, marks nothing.

#include "core/modules/module_call.h"
#include "core/reports/reports_exports.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class DBPERM;
class QWidget;

namespace accounting {

// bank_information.person_type of a company's own bank account, whose row
// keeps the account's cheque counter (the next number) in current_cheque.
inline constexpr int kCompanyBankDetails = 0;

// One ticked payment as the list showed it.
struct ListedCheque {
    int paymentId = 0;
    QString number;  // the cheque number shown; empty for none
};

struct ChequeRun {
    int companyId = -1;  // -1: every company
    int accountId = 0;   // the chosen bank account; 0 for none
    // The start number typed over the chosen account's counter; ignored
    // without a chosen account.
    std::optional<qint64> startNumber;
    std::vector<ListedCheque> cheques;
    bool ownerStubs = false;
};

struct ChequeRunResult {
    enum class Outcome { Filed, NothingToDo, NotPrinted, Failed };
    Outcome outcome = Outcome::NothingToDo;
    std::vector<ListedCheque> printing;  // numbered or keeping their number: the cheques to print, in list order
    std::vector<int> filed;              // marked printed and filed, in list order
    std::map<int, qint64> numbered;      // payment -> the number it received
    std::vector<qint64> passedOver;      // numbers the accounts had already used
    std::vector<int> moved;              // changed since the list was read (or since numbered): left out
};

// Numbers the run's payments in one transaction and lists them in
// `printing`; nothing stays written when it fails (outcome Failed), and
// nothing is marked printed.
ChequeRunResult numberChequeRun(DBPERM& session, const ChequeRun& run);

// Marks the cheques of `result.printing` printed and files them as one print
// batch, in one transaction; each is read again first, and one printed or
// renumbered elsewhere since is left out (`moved`). Outcome Filed, or
// NothingToDo when every one was left out; false, with nothing marked, when
// the transaction failed.
bool fileChequeRun(DBPERM& session, ChequeRunResult& result);

// The requests for the reports module of a numbered run: the owner stubs when
// asked for, then the cheques in the style `chequeStyle`.
std::vector<QString> chequeRunRequests(const ChequeRun& run, const ChequeRunResult& result,
                                       const QString& chequeStyle);

// Has the reports module print `request`: true once every print it tried
// started, so that what it printed may be marked. A print that did not start
// has told why, or the user cancelled it; a request that printed nothing
// counts as not started.
bool reportPrintStarted(const ht::BoundExport<PrintReportFn>& print, DBPERM& session, QWidget* parent,
                        const QString& request);

// The whole run as the view's "Print Selected" does it: binds the reports
// module's print export (missing: told), numbers the run, tells what was
// passed over or left out, requests the prints and, once the cheques' print
// started, marks and files them; a print that did not start, or a missing
// export, is told and marks nothing (outcome NotPrinted).
ChequeRunResult printChequeRun(DBPERM& session, const ChequeRun& run, QWidget* parent);

}  // namespace accounting
