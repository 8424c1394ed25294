#include "modules/Notes/notes_exports.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/menu/ribbon_building.h"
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

// A ribbon entry of the module.
struct PlainEntry {
    const char* label;
    const char* function;
    const char* viewName;
    int callType;
    int order;
    const char* category;
    const char* panel;
    const ViewClass* viewClass;
    int icon;
    bool large;
    bool needsNotesRight;  // else every user gets it
};

void addPlainEntry(const PlainEntry& row, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int& id)
{
    EXPORTMENU entry;
    entry.module = QStringLiteral("Notes");
    entry.module_handle = notesOwnHandle();
    entry.label = QString::fromLatin1(row.label);
    entry.function = QString::fromLatin1(row.function);
    entry.view_name = QString::fromLatin1(row.viewName);
    entry.call_type = row.callType;
    entry.order = row.order;
    entry.category = QString::fromLatin1(row.category);
    entry.panel = QString::fromLatin1(row.panel);
    entry.view_class = row.viewClass;
    entry.icon_id = row.icon;
    entry.large_button = row.large;
    entry.command_id = id++;
    AddFindMenuItem(ribbon, entry, commands);
}

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands,
                                     int nextId)
{
    int id = nextId;
    const PlainEntry entries[] = {
        {"Templates", "", "Notes", 6, 80, "Setup", "Other", &notes::kTemplateEdit, 29092, false, true},
        {"Mail Merge", "MailMerge", "", 6, 85, "Property Management", "Communication", &notes::kMailMergeDlg, 29090,
         false, true},
        {"New Message", "SendUserMessage", "", 1, 85, "Home", "Other", nullptr, 29088, true, false},
        {"Inbox", "", "ReadMessages", 6, 65, "Home", "Other", &notes::kMailReaderDlg, 29087, true, false},
        {"Reprint Batch", "", "ReprintBatch", 6, 85, "Property Management", "Communication", &notes::kReprintBatchDlg,
         29091, false, false},
    };
    const bool notesRight = ht::hasRight(session, ht::Right::Notes);
    for (const PlainEntry& row : entries)
        if (notesRight || !row.needsNotesRight)
            addPlainEntry(row, ribbon, commands, id);
    return id;
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    return {&notes::kMailReaderDlg, &notes::kMailMergeDlg, &notes::kTemplateEdit, &notes::kNotesFormView,
            &notes::kReprintBatchDlg};
}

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

HT_MODULE_EXPORT int ChooseTemplate(DBPERM* session, QWidget* parent, int firstTab, int flags)
{
    CTemplateDlg dialog(session, parent);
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
    if (!frame || (!ht::hasRight(session, ht::Right::Notes) && !ht::hasRight(session, kMailMergeRight)))
        return;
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
