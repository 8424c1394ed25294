#pragma once
// Attaching a stored note to the message the user has just sent: the message
// window leaves the new message's id in the session's settings under
// "last_message_sent_id" ("0" when nothing was sent).

class DBPERM;
class QWidget;

namespace ht {

// Links `noteId` to the message just sent; false when none was sent or the
// link could not be written (the session has told the user).
bool linkNoteToSentMessage(DBPERM& db, int noteId, QWidget* parent);

}  // namespace ht
