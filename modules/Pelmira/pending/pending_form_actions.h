#pragma once
// What the pending forms list does with the forms ticked in it: delete them
// (a plain line kept in each tenant's file when asked), move them into the
// tenant files, or send them to another user as a message with a download
// link per form. Each runs in one transaction: when a statement fails nothing
// changes, and the user is told.

#include <QString>

#include <functional>
#include <vector>

class DBPERM;
class QWidget;

namespace pelmira {

// A ticked row as the message names it: its list texts and its note.
struct PendingFormRow {
    int noteId = 0;
    QString date;
    QString unit;
    QString property;
};

// With `keepRecord` each form leaves a line in its tenant's file: its
// description before " (", no text, its time of change. False when nothing
// was deleted.
bool deletePendingForms(DBPERM& db, const std::vector<int>& noteIds, bool keepRecord, QWidget* parent);
// The forms, with their saved files, become notes of their tenants' files.
bool movePendingForms(DBPERM& db, const std::vector<int>& noteIds, QWidget* parent);

enum class SendOutcome { Sent, InvalidRecipient, Failed };
// One message to `recipient`, a user who may receive messages, linking every
// row's form. `sent` runs once the message is stored (with no rows at once).
SendOutcome sendPendingForms(DBPERM& db, const QString& recipient, const std::vector<PendingFormRow>& rows,
                             QWidget* parent, const std::function<void()>& sent);

// The message text that links the rows' forms.
QString pendingFormsMessage(const std::vector<PendingFormRow>& rows);

}  // namespace pelmira
