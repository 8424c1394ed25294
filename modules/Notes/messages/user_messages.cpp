/*
 * Runs the compose dialog and records the resulting message id in the session's options, or asks
 * for the inbox view to be opened.
 */
#include "modules/Notes/messages/user_messages.h"

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/text/number.h"
#include "modules/Notes/messages/send_message_dlg.h"
#include "modules/Notes/notes_opening.h"
#include "modules/Notes/notes_views.h"

namespace notes {

void sendUserMessage(DBPERM* session, QWidget* parent)
{
    if (!session)
        return;
    CSendMessageDlg dialog(session, parent);
    dialog.DoModal();
    // Written after a cancel too, so that "0" replaces the id of an earlier message.
    session->options[QStringLiteral("last_message_sent_id")] = CNumber::toString(dialog.m_nMessageId, 0);
}

void openInbox()
{
    EXPORTMENU request;
    openModuleView(request, kMailReaderDlg, QStringLiteral("Inbox"));
}

}  // namespace notes
