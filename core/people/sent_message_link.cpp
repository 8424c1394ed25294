/*
 * Pairs a note with the last sent message by inserting one messages_notes row.
 */
#include "core/people/sent_message_link.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"

namespace ht {

bool linkNoteToSentMessage(DBPERM& db, int noteId, QWidget* parent)
{
    // The option stays set afterwards, so a second call links to the same message.
    const int messageId = CNumber::parseInt(db.options.value(QStringLiteral("last_message_sent_id")));
    if (messageId <= 0)
        return false;
    return db.PerformQuery(ht::sql("INSERT INTO messages_notes (message_id,note_id) VALUES (?, ?)", messageId, noteId),
                           parent, 1)
        != 0;
}

}  // namespace ht
