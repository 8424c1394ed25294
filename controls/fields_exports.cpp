/*
 * Defines the library's two exported functions, one empty, and checks them against the exports
 * declared in the header.
 */
#include "controls/fields_exports.h"

#include "controls/people/person_edit.h"

HT_MODULE_EXPORT void FieldsDynLink() {}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews() { return {&CPersonEdit::kViewClass}; }

HT_CHECK_EXPORT(ht::fields::kFieldsDynLink, FieldsDynLink);
HT_CHECK_EXPORT(ht::fields::kGetMenuViews, HT_GetMenuViews);
