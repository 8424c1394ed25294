#pragma once
// The writing side of the general journal, without its page: an entry with
// its lines, and the reversing entry that undoes it on a later day, saved in
// one transaction; the delete that refuses an entry with a reconciled line.
// Questions come before (the page asks them); messages after.

#include "core/accounting/expense_entry.h"
#include "core/accounting/general_journal_entry.h"

#include <vector>

class DBPERM;

namespace accounting {

struct JournalEntry {
    // Property, unit, company, memo, date, the typed number and the ID
    // (-1 or 0 for a new entry). A loaded entry keeps its table.
    general_journal header;
    std::vector<EXPENSEENTRY> lines;  // debits positive, credits negative
    COleDateTime postingDate;         // the typed month's first day, else the date
    bool nextNumber = false;          // "Next Entry No.": the number is taken at save time
    bool recur = false;               // a new entry becomes a template
    QString recurrence;
    bool reverse = false;             // a new, non-recurring entry only
    COleDateTime reverseDate;
};

class JournalSave {
public:
    explicit JournalSave(DBPERM& session);

    // Writes the header, its lines and the reversing entry in one
    // transaction. True when all of it stood: `entry.header.ID` is the stored
    // entry's. False: nothing is stored and the entry is as it was (its ID,
    // its number and its lines), so saving again writes it once.
    bool save(JournalEntry& entry);
    // The reversing entry's ID after a save that made one, else 0.
    int reverseId() const { return m_reverseId; }

    enum class Removal { Removed, Reconciled, Failed };
    // Deletes the stored entry with its archive, unless one of its stored
    // lines is reconciled or locked (read inside the delete's transaction).
    Removal remove(general_journal& header);

private:
    bool writeLines(const general_journal& header, std::vector<EXPENSEENTRY> lines, const COleDateTime& date);

    DBPERM& m_session;
    int m_reverseId = 0;
};

}  // namespace accounting
