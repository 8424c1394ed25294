#pragma once
// A cheque print run without its window: the ticked payments get the next
// numbers of their own bank accounts, are marked printed and filed as one
// print batch, all in one transaction; the cheques are requested from the
// reports module only once that stood. The report export is bound before
// anything is written, so a missing module changes nothing.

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
    enum class Outcome { Filed, NothingToDo, Failed };
    Outcome outcome = Outcome::NothingToDo;
    std::vector<int> filed;           // marked and filed, in list order
    std::map<int, qint64> numbered;   // payment -> the number it received
    std::vector<qint64> passedOver;   // numbers the accounts had already used
    std::vector<int> moved;           // changed since the list was read: left out
};

// Numbers, marks and files the run's payments in one transaction; nothing
// stays written when it fails.
ChequeRunResult fileChequeRun(DBPERM& session, const ChequeRun& run);

// The requests for the reports module of a filed run: the owner stubs when
// asked for, then the cheques in the style `chequeStyle`.
std::vector<QString> chequeRunRequests(const ChequeRun& run, const ChequeRunResult& result,
                                       const QString& chequeStyle);

// The whole run as the view's "Print Selected" does it: binds the reports
// module's print export (missing: told, nothing written), files the run,
// tells what was passed over, left out or failed, and requests the prints.
ChequeRunResult printChequeRun(DBPERM& session, const ChequeRun& run, QWidget* parent);

}  // namespace accounting
