#include "modules/Pelmira/pending/pending_form_actions.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/people/message_recipient.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/Pelmira/forms/save_form_note.h"
#include "platform/prompt_service.h"

#include <vector>

namespace pelmira {

namespace {

// "0, 12, 15": the leading 0 keeps an empty list valid SQL.
ht::SqlFragment idList(const std::vector<int>& ids)
{
    std::vector<int> listed{0};
    listed.insert(listed.end(), ids.begin(), ids.end());
    return ht::idList(listed);
}

void tellFailure(const QString& text, QWidget* parent)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
}

}  // namespace

bool deletePendingForms(DBPERM& db, const std::vector<int>& noteIds, bool keepRecord, QWidget* parent)
{
    if (noteIds.empty())
        return true;
    const ht::SqlFragment ids = idList(noteIds);
    ht::TransactionScope scope(db);
    // Only forms still pending: one moved meanwhile by another user stays in its tenant's file.
    if (keepRecord)
        scope.run(ht::sql("INSERT INTO Notes (Description, Note, TableID, RecordID, LastChange) "
                          "SELECT SUBSTRING_INDEX(Description, ' (', 1), '', ?, RecordID, LastChange FROM Notes "
                          "WHERE TableID = ? AND ID IN (?)",
                          kTenantFileNotes, kPendingFormNotes, ids));
    // A form's attachments go with it, as the notes list deletes a note.
    scope.run(ht::sql("DELETE FROM Notes WHERE (TableID = ? AND ID IN (?)) OR (TableID = 10006 AND RecordID IN (?))",
                      kPendingFormNotes, ids, ids));
    if (scope.commit())
        return true;
    tellFailure(QStringLiteral("The selected forms could not be deleted; nothing was changed."), parent);
    return false;
}

bool movePendingForms(DBPERM& db, const std::vector<int>& noteIds, QWidget* parent)
{
    if (noteIds.empty())
        return true;
    ht::TransactionScope scope(db);
    scope.run(ht::sql("UPDATE Notes SET TableID = ? WHERE TableID = ? AND ID IN (?)", kTenantFileNotes,
                      kPendingFormNotes, idList(noteIds)));
    if (scope.commit())
        return true;
    tellFailure(QStringLiteral("The selected forms could not be moved; nothing was changed."), parent);
    return false;
}

QString pendingFormsMessage(const std::vector<PendingFormRow>& rows)
{
    QStringList links;
    for (const PendingFormRow& row : rows)
        // Names are the users' own text: shown as text, never read as markup.
        links << (row.date + QLatin1Char(' ') + row.unit + QLatin1Char('-') + row.property).toHtmlEscaped()
                     + QStringLiteral(" . <a target=_blank href=assets/scripts/php/getlegalform.php?id=")
                     + QString::number(row.noteId) + QStringLiteral(">Download Form</a>");
    return QStringLiteral("You have been sent the following forms:\n<BR>") + links.join(QStringLiteral("<BR>\n"));
}

SendOutcome sendPendingForms(DBPERM& db, const QString& recipient, const std::vector<PendingFormRow>& rows,
                             QWidget* parent, const std::function<void()>& sent)
{
    if (rows.empty()) {
        sent();
        return SendOutcome::Sent;
    }
    // Asked before the transaction: nothing waits while the connection is held.
    if (!ht::isMessageRecipient(db, recipient)) {
        ht::PromptService::show(
            QStringLiteral("The selected user is invalid. Please type in the username of a valid user."),
            ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
        return SendOutcome::InvalidRecipient;
    }
    ht::TransactionScope scope(db);
    // The subject and the sender are the database user's name before "@".
    if (scope.run(ht::sql("INSERT INTO messages (username, messagetext, unread, subject, user_from) VALUES "
                          "(?, ?, 1, CONCAT('New legal forms from ', SUBSTRING_INDEX(SYSTEM_USER(), '@', 1)), "
                          "SUBSTRING_INDEX(SYSTEM_USER(), '@', 1))",
                          recipient, pendingFormsMessage(rows)))) {
        // The links name this insert's message, read on the same connection inside the transaction.
        const int messageId = db.LastInsertID();
        std::vector<ht::SqlFragment> links;
        for (const PendingFormRow& row : rows)
            links.push_back(ht::sql("(?, ?)", messageId, row.noteId));
        scope.run(ht::sql("INSERT INTO messages_notes (message_id, note_id) VALUES ?", ht::joined(links, ", ")));
    }
    scope.onCommit(sent);
    if (scope.commit())
        return SendOutcome::Sent;
    tellFailure(QStringLiteral("The forms could not be sent; nothing was changed."), parent);
    return SendOutcome::Failed;
}

}  // namespace pelmira
