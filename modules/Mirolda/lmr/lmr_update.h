#pragma once
// The LMR update without its screen: the tenants whose last month's rent
// deposit is brought up to date, what becomes of one of them (the postings,
// the credit stored afterwards, the next LMR date, the note), and applying a
// tenant in one transaction. The letters of a run form one print batch.

#include "core/accounting/lmr_interest.h"
#include "core/accounting/transactions_exports.h"
#include "modules/Mirolda/increases/ticked_run.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class DBPERM;
class QWidget;
namespace ht {
class TransactionScope;
}

namespace mirolda {

// What Apply does with a tenant; 0 takes the view's default.
enum LmrAction {
    kLmrDefaults = 0,
    kLmrIncrease = 1,   // the interest stays in the deposit
    kLmrCredit = 2,     // the interest beyond the rent is credited to the balance
    kLmrCheque = 3,     // as 2, and the interest beyond the rent is paid by cheque
    kLmrNone = 4,       // the tenant only leaves the list
    kLmrAllCredit = 5,  // all the interest is credited to the balance
};

// The view's defaults: the action of its "LMR Action:" box, its letter and letter action.
struct LmrDefaults {
    int action = kLmrCredit;
    int letter_id = 0;
    int letter_action = 0;  // 0 "Just Save", 1 "Save & Print"
};

// One tenant of the list. `info.lmr_credit` is the credit before the deposit
// movements of the period, which `info.payments` hold.
struct LmrRow {
    LMRINFO info;
    int letter_id = 0;
    int letter_action = 0;
};

// The credit the tenant holds now: the credit before the period plus its movements.
double storedLmrCredit(const LMRINFO& info);
// The row as Apply takes it: a row on action 0 takes the defaults' action, letter and letter action.
LmrRow resolvedLmrRow(LmrRow row, const LmrDefaults& defaults);

// The actions of the boxes in the order they list them: codes 1 to 5.
QStringList lmrActionTexts();
// "None Selected" for no letter (0 or -1), else the template's description;
// nothing when the template is not found.
std::optional<QString> lmrLetterDescription(DBPERM& session, int letter);
// An amount as the view and the dialog show it.
QString lmrAmountText(double amount);

// One ledger posting of a tenant.
struct LmrPosting {
    QString notes;
    int code = 0;
    int systemId = 0;
    double amount = 0.0;
    COleDateTime date;
    // The interest credit books the landlord's interest expense against the
    // receivable; every other posting takes its code's own accounts: the
    // deposit held and the receivable for codes 10 and 11, the cheque's own.
    bool interestCredit = false;
};

// What applying one row does, worked out before anything is written.
class LmrOutcome {
public:
    LmrOutcome(const LmrRow& row, const LmrDefaults& defaults, const COleDateTime& chequeDate);

    LmrRow row;      // with the defaults resolved
    NEWLMR figures;  // the calculation's
    double oldCredit = 0.0;
    // The deposit the figures give, stored after the postings: the new LMR,
    // or for action 5 (all interest credited) the old credit less the transfer.
    double newCredit = 0.0;
    double transfer = 0.0;
    // Actions 1, 2, 3 and 5 write a letter, move the LMR date on and store the credit.
    bool updatesTenant = false;
    bool writesNote = false;  // actions 1, 2, 3
    COleDateTime nextLmrDate;
    std::vector<LmrPosting> postings;  // in posting order, the transfer last; none of 0
    QString note;                      // the "Changed LMR" note's text
};

// The tenants of the LMR update, in list order: the current tenants of
// `property` (-1 every property) and, with `movedOut`, the former ones who
// still hold a credit; interest runs to `until`. Each row takes `letter` as
// its letter. Nothing when a read failed: a tenant without its LMR charges
// or its deposit movements would show, and be given, interest on the wrong
// amounts.
std::optional<std::vector<LmrRow>> loadLmrRows(DBPERM& session, int property, bool movedOut, const COleDateTime& until,
                                               int letter);

// The rows of the view as a run walks them.
class LmrRows : public TickedRows {
public:
    virtual LmrRow& at(int row) = 0;
    // The row whose letter is being merged.
    virtual void setCurrentRow(int row) = 0;
    // Takes the merge fields of the current row's letter as they stand,
    // before its update is written, and answers with them until released:
    // the letter, printed once the update stands, tells the figures it
    // changes (the balance among them) as they were.
    virtual void holdLetterFields() = 0;
    virtual void releaseLetterFields() = 0;

protected:
    ~LmrRows() = default;
};

class LmrApplier {
public:
    // `parent` owns the letters and postings (the view).
    LmrApplier(DBPERM& session, QWidget* parent);

    LmrDefaults defaults;
    COleDateTime chequeDate;               // "LMR Cheque Date"
    QString copies = QStringLiteral("1");  // "Number of Copies:"
    bool sendAsEmail = false;

    // Applies every ticked row in list order and drops it from the list. A
    // row that fails stops the run: it stays ticked and the user is told; a
    // row that moved stays ticked and the others go on. The letters written
    // are filed as one print batch either way. False when the run stopped.
    bool applyTicked(LmrRows& rows);
    const std::vector<int>& letters() const { return m_letters; }

private:
    // Applies row `at` in one transaction: postings, credit, date and note,
    // or nothing of them; its letter once they stand. Refused (Moved) when
    // the tenant's stored credit or last LMR date is no longer the one the
    // row was loaded with. Without the notes module the row is applied
    // without its letter.
    RowApplied applyRow(LmrRows& rows, int at);
    bool post(ht::TransactionScope& scope, ExecuteTransactionFn execute, const LmrPosting& posting,
              const LMRINFO& info);

    DBPERM& m_session;
    QWidget* m_parent;
    // The hosted service keeps the credit from the postings alone; elsewhere
    // it is written as well, to the amount the postings brought it to.
    bool m_writesCredit = true;
    std::vector<int> m_letters;
};

}  // namespace mirolda
