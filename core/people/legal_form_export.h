#pragma once
// The export of the legal-forms module Pelmira that fills a provincial legal
// form for a tenancy and opens or prints it, bound by name ("LegalForm"): the
// form (a LegalForms ID when 0 or more, else a form type of the property's
// province), the record (a tenant id when `recordIsTenant` is nonzero, else a
// unit id), the session, the window to ask, the log flags (bit 0: log the
// form; bit 1: under the pending forms instead of the tenant file), the action
// ("open" or "print"), how many times it runs, and `recordIsTenant`.

#include "core/modules/module_export.h"

#include <QString>

class DBPERM;
class QWidget;

using LegalFormFn = void (*)(int form, int record, DBPERM* session, QWidget* parent, int logFlags,
                             const QString& action, int copies, int recordIsTenant);

namespace ht::pelmira {
inline constexpr ModuleExport<LegalFormFn> kLegalForm{"LegalForm"};
}  // namespace ht::pelmira
