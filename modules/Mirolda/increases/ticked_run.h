#pragma once
// A run over the ticked rows of a loaded list (the increases, the LMR
// update): each row applied in a transaction of its own, in list order.

#include <QString>

#include <functional>

class QWidget;

namespace mirolda {

// The rows of a run view as a run walks them.
class TickedRows {
public:
    virtual int count() const = 0;
    virtual bool ticked(int row) const = 0;
    virtual QString label(int row) const = 0;
    virtual void removeRow(int row) = 0;

protected:
    ~TickedRows() = default;
};

enum class RowApplied {
    Done,
    Moved,   // refused: the stored row changed since the list was loaded
    Failed,  // nothing of the row was written
};

// What the user is told, with %1 for the rows' labels.
struct TickedRunTexts {
    QString failed;  // the row that stopped the run, or the rows that failed joined by ", "
    QString moved;   // the rows left out, joined by ", "
};

// What a run does after a row failed.
enum class AfterFailure { Stop, GoOn };

// Applies every ticked row through `apply` and drops each applied row from
// the list. A row that moved stays ticked and the run goes on; a row that
// failed stays ticked, and the run stops there or goes on with the next row.
// The user is told once the rows' transactions have ended. False when a row
// failed.
bool applyTickedRows(TickedRows& rows, const std::function<RowApplied(int row)>& apply, const TickedRunTexts& texts,
                     QWidget* parent, AfterFailure afterFailure = AfterFailure::Stop);

}  // namespace mirolda
