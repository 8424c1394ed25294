#pragma once
// The exports of the legal-forms module (Pelmira.so), with the types they are
// called through. Other modules and Functions bind them by name; the module
// checks its definitions against them with HT_CHECK_EXPORT.

#include "core/menu/export_menu.h"
#include "core/modules/module_export.h"

#include <QString>

#include <vector>

class DBPERM;
class QWidget;
struct ViewClass;
namespace ht {
class RibbonBar;
}

// Opens the module's PDF view, bound by name ("ShowPDF"): a pointer that is
// not read (callers pass null), the PDF to show, the PDF holding the signature
// stamp, the FDF file that fills the form, the mode (0 print silently, 1 view,
// 2 print with the print dialog), the record id of a saved form (0 when none)
// and the window to ask (null: the main window).
using ShowPDFFn = void (*)(void*, const QString& pdf, const QString& stamp, const QString& fdf, int mode, int recordId,
                           QWidget* frame);

// Fills a provincial legal form for a tenancy and opens or prints it, bound by
// name ("LegalForm"): the form (a LegalForms ID when 0 or more, else a form
// type of the property's province), the record (a tenant id when
// `recordIsTenant` is nonzero, else a unit id), the session, the window to
// ask, the log flags (bit 0: log the form; bit 1: under the pending forms
// instead of the tenant file), the action ("open" or "print"), how many times
// it runs, and `recordIsTenant`.
using LegalFormFn = void (*)(int form, int record, DBPERM* session, QWidget* parent, int logFlags,
                             const QString& action, int copies, int recordIsTenant);

namespace ht::pelmira {

inline constexpr ModuleExport<ShowPDFFn> kShowPDF{"ShowPDF"};
inline constexpr ModuleExport<LegalFormFn> kLegalForm{"LegalForm"};

// The module's ribbon entries from `nextId`; returns the next free id.
using GetMenuItemsFn = int (*)(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId);
inline constexpr ModuleExport<GetMenuItemsFn> kGetMenuItems{"HT_GetMenuItems"};

// The view classes the frame opens for the module.
using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};

// The legal forms dialog over `parent`, the form named `formName` preselected
// (empty: none).
using LegalFormsFn = void (*)(DBPERM* session, QWidget* parent, QString formName);
inline constexpr ModuleExport<LegalFormsFn> kLegalForms{"LegalForms"};

// The same dialog with no form, with "N1" and with "N4" preselected.
using LegalFormPresetFn = void (*)(DBPERM* session, QWidget* parent);
inline constexpr ModuleExport<LegalFormPresetFn> kLegalFormDefault{"LegalFormDefault"};
inline constexpr ModuleExport<LegalFormPresetFn> kLegalFormN1{"LegalFormN1"};
inline constexpr ModuleExport<LegalFormPresetFn> kLegalFormN4{"LegalFormN4"};

// The pending forms view of property `propertyId`; the second pointer is not read.
using PendingFormsFn = void (*)(DBPERM* session, void*, int propertyId);
inline constexpr ModuleExport<PendingFormsFn> kPendingForms{"PendingForms"};

}  // namespace ht::pelmira
