#pragma once
// One module command: which module and export to call and in which call form,
// its place on the ribbon, and the arguments and context a view is opened
// with. Also the request a module sends the main frame to run a command or
// open a view. Records cross deliverables by value, but for the caller's
// record a view edits in place, which travels as a pointer.

#include "core/db/function_rights.h"
#include "core/modules/module_loader.h"

#include <QString>
#include <map>
#include <optional>

class CDBItem;
class DBPERM;
class NOTESINFO;
class QWidget;
struct ViewClass;
namespace ht {
class NoteEditorOwner;

// What the user must hold for a command to run, as its ribbon row says: the
// host refuses the command otherwise, however it is reached.
struct CommandRights {
    std::optional<Right> right;   // the right that offers the command
    std::optional<Right> change;  // where `right` only lets the user see: the right naming the change it makes
    bool (*check)(const DBPERM*) = nullptr;  // a further test of the session
};
}  // namespace ht

class EXPORTMENU {
public:
    EXPORTMENU() = default;
    EXPORTMENU(const EXPORTMENU&) = default;
    EXPORTMENU& operator=(const EXPORTMENU&) = default;
    virtual ~EXPORTMENU();

    QString function;                 // export to call; empty for an entry that only opens a view
    QString module;                   // module name for LoadDll when module_handle is null
    HMODULE module_handle = nullptr;  // the module that made the entry; icons come from it
    int call_type = 0;                // call form 0 to 9 of the host's dispatcher
    int order = 99;                   // order key within the panel
    QString label;                    // button text; second part of a view's title
    int command_id = 0;               // ribbon command id; key of the host's command map
    int building_id = 0;              // property of call forms 0, 3, 5; the mode of the PDF view
    int record_id = 0;                // record of call forms 0, 3, 5; the PDF view's record
    int int_arg = 0;                  // fifth argument of call form 5; order key of a parent button made for the entry
    QString string_arg;               // text argument of call form 4; the PDF to show
    int icon_id = 0;                  // icon resource id in module_handle (low 16 bits); 0 = none
    QWidget* icon_object = nullptr;   // a sheet or page carried with the request
    CDBItem* record = nullptr;        // the caller's record a view edits in place (not owned)
    QString panel;                    // ribbon panel; first part of a view's title
    const ViewClass* view_class = nullptr;  // view opened by call forms 6 and 7
    QString category;                       // ribbon category (tab)
    QString view_name;                      // name the host matches with module to complete a request
    int context_building_id = 0;            // the frame's current property, set by the host on its copy
    int parent_icon_id = 0;     // icon of a parent drop-down made for the entry; the current company on the host's copy
    int context_record_id = 0;  // the frame's current record, set by the host
    bool view_lock = false;     // copied into the host's view lock when a view opens
    bool large_button = true;   // large button with its icon; false with an icon: small-icon button
    QString stamp_file;         // PDF view: the PDF holding the signature stamp
    QString fdf_file;           // PDF view: the FDF file that fills the form
    QString parent_button;      // text of the drop-down button in the panel the entry goes under
    NOTESINFO* note = nullptr;  // word processor: the note it edits (not owned; outlives the view)
    ht::NoteEditorOwner* note_owner = nullptr;  // word processor: who stores the note (not owned)
    ht::CommandRights rights;                   // what the user must hold for the command to run
};

namespace ht {
// The first right `entry` needs that the session's user lacks, if any.
std::optional<Right> missingRight(const DBPERM* session, const EXPORTMENU& entry);
// Whether the session's user may run `entry`: its rights held and its check passed.
bool entryAllowed(const DBPERM* session, const EXPORTMENU& entry);
}  // namespace ht

// The host's command map: command id to its entry.
using CommandMap = std::map<int, EXPORTMENU>;
