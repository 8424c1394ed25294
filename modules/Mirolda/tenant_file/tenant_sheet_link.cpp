/*
 * Keeps one function pointer for the whole program, null until a maker is registered; a later
 * registration replaces it.
 */
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"

namespace mirolda {

namespace {
InformationPageMaker g_informationPageMaker = nullptr;
}

void setInformationPageMaker(InformationPageMaker maker) { g_informationPageMaker = maker; }

InformationPageMaker informationPageMaker() { return g_informationPageMaker; }

}  // namespace mirolda
