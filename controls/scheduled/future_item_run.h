#pragma once
// One scheduled item run, for the list's "Execute" column and for callers
// that may open no window (the monthly charge run's worker thread):
//
//   TODOPARAM item = ...;   // as loaded by loadFutureItems or the list
//   switch (runFutureItem(*db, nullptr, item, FutureItemWindows::None)) { ... }
//
// The item is claimed before its commands run: only the client whose update
// takes its command string runs it, so a second client or a list loaded
// before the run runs nothing. Inside a transaction of the caller the claim,
// what the commands write and the next occurrence of a recurring item stand
// or fall together; outside one the claim stands on its own. A claim whose
// commit lost to another's (on a cluster it learns only then) runs again and
// then finds the item taken: NotClaimed, nothing written.

#include "core/property/todo_param.h"
#include "core/records/sql_fragment.h"

#include <QString>
#include <vector>

class CRow;
class DBPERM;
class QWidget;

enum class FutureItemRun {
    Ran,         // claimed, and every command ran
    Failed,      // claimed, but a statement failed, a posting was refused or a module was missing
    NotClaimed,  // no command, or another client claimed it first
    Held,        // calls a module, which may open windows, where none may open: left due
};

enum class FutureItemWindows { Allowed, None };

// Claims and runs `item`; `item` then carries no command and is done. With
// FutureItemWindows::None an item whose commands call a module is left as it
// is, and nothing is told to the user. `next`, when given, receives the next
// occurrence a recurring item wrote (its ID 0 when none was written).
FutureItemRun runFutureItem(DBPERM& session, QWidget* parent, TODOPARAM& item, FutureItemWindows windows,
                            TODOPARAM* next = nullptr);

// Whether `commands` call a module (kinds 2 and 4).
bool futureCommandsCallModules(const QString& commands);

// Writes the next occurrence of a recurring item into `next` and moves the
// rule on to it, in one transaction, only while the item's row still carries
// the rule; `markDone` also marks the item done. False when nothing was
// written (`next.ID` is 0 too when the series had ended).
bool writeNextOccurrence(DBPERM& session, TODOPARAM& item, bool markDone, TODOPARAM& next);

// The statement that loads the items `filter` selects, within the session's
// permissions; a row of it read as an item.
ht::SqlFragment futureItemsQuery(DBPERM* session, const TODOPARAM& filter);
TODOPARAM futureItemFromRow(const CRow& row);
std::vector<TODOPARAM> loadFutureItems(DBPERM& session, const TODOPARAM& filter);
