#pragma once
// The module's message commands: writing one (its id left in the session's
// settings for the caller to attach notes to) and opening the inbox.

class DBPERM;
class QWidget;

namespace notes {

// Runs the compose dialog; "last_message_sent_id" then holds the new
// message's id, "0" when none was sent.
void sendUserMessage(DBPERM* session, QWidget* parent);
// Asks the frame to open the inbox.
void openInbox();

}  // namespace notes
