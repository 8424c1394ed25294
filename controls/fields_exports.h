#pragma once
// The exports of the controls library (libFields.so), as modules and the
// program bind them by name.

#include "core/modules/module_export.h"

#include <vector>

struct ViewClass;

namespace ht::fields {

// Called by the modules from their start-up. Dialogs, strings and classes of
// this library need no registration here, so it does nothing.
using FieldsDynLinkFn = void (*)();
inline constexpr ModuleExport<FieldsDynLinkFn> kFieldsDynLink{"FieldsDynLink"};

// The view classes this library offers for document templates: the person
// editor once it is built; none until then.
using GetMenuViewsFn = std::vector<const ViewClass*> (*)();
inline constexpr ModuleExport<GetMenuViewsFn> kGetMenuViews{"HT_GetMenuViews"};

}  // namespace ht::fields
