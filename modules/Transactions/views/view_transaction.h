#pragma once
// Shows one tenant transaction in the editor, in the sheet of the module
// "recurrence", and saves what the user confirmed.

class DBPERM;
class QWidget;
struct TRANSACTION;

// 1 when the user confirmed and what was to be saved was saved (a new or
// filed transaction posted, an edit applied against the stored row, nothing
// for a view); the caller's record then holds the edited one. 0 otherwise,
// with the caller's record and the database unchanged.
int viewTransaction(DBPERM* db, QWidget* parent, TRANSACTION* t);
