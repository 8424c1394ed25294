#include "core/db/function_rights.h"

#include "core/db/dbperm.h"

namespace ht {

bool hasRight(const DBPERM* session, Right right)
{
    const int index = int(right);
    return session && index >= 0 && size_t(index) < session->rights.size() && session->rights[size_t(index)] != 0;
}

}  // namespace ht
