#pragma once
// The exports of the controls library (libFields.so), as modules and the
// program bind them by name.

#include "core/modules/module_export.h"

#include <QString>

#include <vector>

class DBPERM;
struct ViewClass;

namespace ht::fields {

// Called by the modules from their start-up. Dialogs, strings and classes of
// this library need no registration here, so it does nothing.
using FieldsDynLinkFn = void (*)();
inline constexpr ModuleExport<FieldsDynLinkFn> kFieldsDynLink{"FieldsDynLink"};

// The view classes this library offers for document templates: the person
// editor, always exactly that one.
using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};

// Asks the hosted service to mail a stored note (session, note id, address);
// the text to show the user (controls/documents/send_note_as_email.h).
using SendNoteAsEmailFn = QString (*)(DBPERM*, int, QString);
inline constexpr ModuleExport<SendNoteAsEmailFn> kSendNoteAsEmail{"SendNoteAsEmail"};

}  // namespace ht::fields
