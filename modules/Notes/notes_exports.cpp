/*
 * Exposes the notes module to the host and to other modules through plain functions that mostly
 * hand straight over to the code in the notes namespace. The host collects ribbon commands from
 * HT_GetMenuItems and view classes from HT_GetMenuViews; the remaining functions open notes,
 * print, pick templates or handle messages on request. No state is kept here: the session, owner
 * and note arrive with the calls that need them. The checks at the end pair the functions with the
 * export constants that callers use, so a signature and its declared type have to change together.
 */
#include "modules/Notes/notes_exports.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/menu/ribbon_rows.h"
#include "core/modules/module_loader.h"
#include "core/people/notes_exports.h"
#include "modules/Notes/messages/user_messages.h"
#include "modules/Notes/notes_opening.h"
#include "modules/Notes/notes_views.h"
#include "modules/Notes/print_note.h"
#include "modules/Notes/template_dlg.h"
#include "platform/host_frame.h"

namespace {

// This module's own handle: the ribbon loads the entries' icons from it.
HMODULE notesOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&notesOwnHandle)); }

}  // namespace

// The rows are numbered from nextId and the result is the first id left over, so it must go back
// to the host unchanged or the next module's commands would collide with these.
HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands,
                                     int nextId)
{
    // The messages and the reprint are every user's; the templates and the mail merge want the notes right.
    // clang-format off
    static const ht::RibbonRow rows[] = {
        {.label = "Templates", .viewName = "Notes", .view = &notes::kTemplateEdit, .callType = 6, .category = "Setup",
         .panel = "Other", .order = 80, .icon = 29092, .large = false, .right = ht::Right::Notes},
        {.label = "Mail Merge", .function = "MailMerge", .view = &notes::kMailMergeDlg, .callType = 6,
         .category = "Property Management", .panel = "Communication", .order = 85, .icon = 29090, .large = false,
         .right = ht::Right::Notes},
        {.label = "New Message", .function = "SendUserMessage", .callType = 1, .category = "Home", .panel = "Other",
         .order = 85, .icon = 29088},
        {.label = "Inbox", .viewName = "ReadMessages", .view = &notes::kMailReaderDlg, .callType = 6,
         .category = "Home", .panel = "Other", .order = 65, .icon = 29087},
        {.label = "Reprint Batch", .viewName = "ReprintBatch", .view = &notes::kReprintBatchDlg, .callType = 6,
         .category = "Property Management", .panel = "Communication", .order = 85, .icon = 29091, .large = false},
    };
    // clang-format on
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Notes"), notesOwnHandle()}, rows);
}

// Four of these views also have a ribbon row above; kNotesFormView has none, because it opens on a
// particular note and not from the menu.
HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    return {&notes::kMailReaderDlg, &notes::kMailMergeDlg, &notes::kTemplateEdit, &notes::kNotesFormView,
            &notes::kReprintBatchDlg};
}

// The unnamed last argument is ignored, but it belongs to the type the function is called through
// and has to stay.
HT_MODULE_EXPORT int NotesData(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session, int)
{
    return notes::openNote(owner, note, session);
}

HT_MODULE_EXPORT int NoteFromTemplate(ht::NoteEditorOwner* owner, NOTESINFO* note, DBPERM* session, int,
                                      int templateId)
{
    return notes::openFromTemplate(owner, note, session, templateId);
}

HT_MODULE_EXPORT bool PrintNote(DBPERM* session, QWidget* owner, int templateId, int recordId, int count, int tableId)
{
    return notes::printNote(session, owner, templateId, recordId, count, tableId);
}

// Runs the template dialog and returns the chosen id, or 0 when the dialog ends with anything but
// OK.
HT_MODULE_EXPORT int ChooseTemplate(DBPERM* session, QWidget* parent, int firstTab, int flags)
{
    CTemplateDlg dialog(session, parent);
    // The flags are independent bits: 1 changes the OK caption, 2 sets m_bOfferNone. With 3 both
    // apply; with 0 the dialog keeps its own caption and m_bOfferNone is false.
    if (flags & 1)
        dialog.m_sOkCaption = QStringLiteral("&Select");
    dialog.m_bOfferNone = (flags & 2) != 0;
    dialog.m_nFirstTab = firstTab;
    if (dialog.DoModal() != ht::Dialog::IDOK)
        return 0;
    return dialog.m_nChosen;
}

HT_MODULE_EXPORT void MailMerge(DBPERM* session)
{
    // The mail merge has a right of its own besides the notes'.
    constexpr auto kMailMergeRight = ht::Right(70);
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame)
        return;
    // Either right is enough, and a user with neither gets no message: the call just ends.
    if (!ht::hasRight(session, kMailMergeRight) && !ht::hasRight(session, ht::Right::Notes))
        return;
    // The request repeats the call type and view class of the Mail Merge ribbon row, so this route
    // opens the same view as the ribbon does.
    EXPORTMENU request;
    request.module = QStringLiteral("Notes");
    request.call_type = 6;
    request.view_class = &notes::kMailMergeDlg;
    request.panel = QStringLiteral("Mail Merge");
    request.label = QStringLiteral("Mail Merge");
    frame->runExportMenu(request);
}

HT_MODULE_EXPORT void SendUserMessage(DBPERM* session, QWidget* parent) { notes::sendUserMessage(session, parent); }

HT_MODULE_EXPORT void ReadMessages(DBPERM*) { notes::openInbox(); }

// The templates and reprint views open from their ribbon entries.
HT_MODULE_EXPORT void Notes(DBPERM*) {}
HT_MODULE_EXPORT void ReprintBatch(DBPERM*, int) {}

HT_CHECK_EXPORT(notes::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(notes::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(notes::kMailMerge, MailMerge);
HT_CHECK_EXPORT(ht::notes::kNotesData, NotesData);
HT_CHECK_EXPORT(ht::notes::kNoteFromTemplate, NoteFromTemplate);
HT_CHECK_EXPORT(ht::notes::kPrintNote, PrintNote);
HT_CHECK_EXPORT(ht::notes::kChooseTemplate, ChooseTemplate);
HT_CHECK_EXPORT(ht::notes::kSendUserMessage, SendUserMessage);
HT_CHECK_EXPORT(ht::notes::kReadMessages, ReadMessages);
HT_CHECK_EXPORT(ht::notes::kNotes, Notes);
HT_CHECK_EXPORT(ht::notes::kReprintBatch, ReprintBatch);
