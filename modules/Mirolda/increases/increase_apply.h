#pragma once
// Applying the yearly increase to one tenant: the new charges with the kept
// discount, the parking spots and roommates' shares scaled alike, the last
// month's rent (LMR) deposit topped up and its interest credited, the LMR
// letter, a note for every changed amount, the increase dates, and the
// settings reset for the next year. Each tenant is one transaction: it is
// applied whole or not at all. The letters of a run form one print batch.

#include "modules/Mirolda/increases/increase_rules.h"
#include "modules/Mirolda/increases/ticked_run.h"

#include <QString>

#include <functional>
#include <vector>

class DBPERM;
class QWidget;

namespace mirolda {

// The rows of the Apply view as a run walks them: row i of the list is
// element i of the view's tenants.
class IncreaseRows : public TickedRows {
public:
    virtual ALLINFO& tenant(int row) = 0;
    virtual int unitId(int row) const = 0;
    // The row whose letter is being merged.
    virtual void setCurrentTenant(int row) = 0;
    // Takes the merge fields of the current row's letter as they stand, before
    // the LMR postings, and answers with them until released: the letter,
    // printed once the increase stands, tells the balance as it was.
    virtual void holdLetterFields() = 0;
    virtual void releaseLetterFields() = 0;

protected:
    ~IncreaseRows() = default;
};

class IncreaseApplier {
public:
    // `parent` owns the letters and postings (the Apply view).
    IncreaseApplier(DBPERM& session, QWidget* parent, IncreaseDefaults& defaults);

    COleDateTime date;                     // the increase date
    QString copies = QStringLiteral("1");  // "Number of Copies:"
    bool sendAsEmail = false;
    QString serverVersion;  // the session's database server

    // Applies the increase to `tenant` of unit `unitId` in one transaction,
    // then prints its letter once that stands. `tenant` holds its LMR
    // defaults while its letter is merged; it is put back as it was when the
    // tenant is not applied. Refused (Moved) when a charge, the deposit or
    // the last LMR date stored for the tenant is no longer what the list
    // loaded. Unless Done, nothing of the tenant was written.
    RowApplied applyTenant(ALLINFO& tenant, int unitId);
    // Applies every ticked row in list order and drops it from the list. A
    // tenant that fails or moved stays ticked, the others go on, and the user
    // is told of it. The letters written are filed as one print batch either
    // way. False when a tenant failed.
    bool applyTicked(IncreaseRows& rows);
    // Files the letters of the run under one print batch; true when there
    // were none or they were filed.
    bool fileLetters();
    const std::vector<int>& letters() const { return m_letters; }

private:
    bool post(int code, double amount, const ALLINFO& tenant, const QString& notes, bool withInterestLines);

    DBPERM& m_session;
    QWidget* m_parent;
    IncreaseDefaults& m_defaults;
    IncreaseRows* m_rows = nullptr;
    int m_row = 0;
    std::vector<int> m_letters;
};

}  // namespace mirolda
