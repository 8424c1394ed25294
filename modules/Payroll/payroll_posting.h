#pragma once
// Posting a pay run, and deleting one, without the editor. A save writes the
// payment, the entry row, the vacation bank, the ledger lines (split over
// properties when a split is given), the split rows, the direct deposit and
// the employee's last payment in one transaction; a delete gives the vacation
// bank back, archives the payment and its lines and removes them in one
// transaction. A failure leaves the database and the records as they were.
// Nothing here asks or shows anything: the result carries the text to tell.

#include "modules/Payroll/pay_lines.h"
#include "modules/Payroll/payroll_entry.h"

#include <QString>

#include <map>
#include <vector>

class DBPERM;

namespace payroll {

// A pay run's ledger lines carry this record type, and its payment line this
// recordid2.
inline constexpr int kPayrollRecordType = 9;
inline constexpr int kPaymentLine = -1;

struct PostedLine {
    PayLine line;
    int buildingId = 0;
    int recordId2 = 0;  // kPaymentLine for a payment line
};

// The lines a save writes: the pay lines and one payment line, or, with a
// split, the pay lines of each property with a percent, each followed by its
// property's payment line. A line's share is rounded to the cent; when the
// percents make 100, the last property takes what the others leave, so the
// shares of a line add up to it. Every group sums to zero.
std::vector<PostedLine> postedLines(const std::vector<PayLine>& lines, int cashAccount,
                                    const std::map<int, double>& split);

struct PostingResult {
    enum Status {
        Saved,      // written; `notice` may still say something
        Duplicate,  // the cash account already has a cheque of that number
        Refused,    // nothing written: `message` says why
        Failed,     // a statement failed; nothing written
    };
    Status status = Failed;
    QString message;  // for every status but Saved
    QString notice;   // for Saved: something the user should know
    bool ok() const { return status == Saved; }
};

class PayrollPosting {
public:
    explicit PayrollPosting(DBPERM& session);

    // Writes the pay run `entry` paid from `cashAccount` under `chequeNumber`
    // (empty: none). `entryNumber` is the stored entry's number, 0 for a new
    // one; `snapshot` the entry as it was loaded or started (none: the
    // vacation bank is left alone); `split` property id -> percent (none or
    // empty: no split). Accounts of 0 or less take the company's default; a
    // line still without an account refuses the save. When the save commits,
    // and only then, `entryNumber`, the entry's payment id and employee id
    // are the stored ones and the snapshot becomes the saved entry.
    PostingResult WritePayrollEntry(CPayrollEntry& entry, CPayrollEntry* snapshot, const QString& chequeNumber,
                                    int cashAccount, int& entryNumber, const std::map<int, double>* split);

    // Deletes the pay run of payment `paymentId`: the vacation bank gets back
    // what the entry took and gave, the payment and its lines go to the
    // archive, then the entry, the payment, its lines and its unsent direct
    // deposit are deleted. A deposit already sent stays, told in `notice`.
    // A pay run already deleted by another user counts as deleted.
    PostingResult remove(int paymentId);

    // The texts told.
    static QString duplicateChequeMessage();
    static QString missingAccountMessage(const QString& line);
    static QString sentDepositChangeMessage();
    static QString sentDepositKeptNotice();
    static QString failedSaveMessage();
    static QString failedDeleteMessage();

private:
    DBPERM& m_session;
};

}  // namespace payroll
