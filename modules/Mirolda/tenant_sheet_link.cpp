/*
 * Checks a session's rights and keeps one page maker for later callers to fetch.
 */
#include "modules/Mirolda/tenant_sheet_link.h"

#include "core/db/dbperm.h"

namespace mirolda {

// A null session or a number outside the list counts as refused.
bool hasRight(const DBPERM* session, int right)
{
    return session && right >= 0 && size_t(right) < session->rights.size() && session->rights[size_t(right)] != 0;
}

namespace {
// Null until a maker is set; the last one set wins.
InformationPageMaker g_informationPageMaker = nullptr;
}

void setInformationPageMaker(InformationPageMaker maker) { g_informationPageMaker = maker; }

InformationPageMaker informationPageMaker() { return g_informationPageMaker; }

}  // namespace mirolda
