/*
 * Runs the caller's preparation and the item's write in one transaction scope, then picks the text
 * that fits the failure. The scope's block closes before a prompt opens, so no transaction waits
 * for the user.
 */
#include "modules/Castova/shared_item_save.h"

#include "controls/db_list.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/db_item.h"
#include "platform/prompt_service.h"

#include <QWidget>

namespace castova {

bool saveSharedItem(DBPERM& session, CDBItem& item, const std::function<bool(ht::TransactionScope&)>& prepare,
                    QWidget* parent, const SaveFailureTexts& texts)
{
    bool saved = false;
    bool gone = false;
    int error = 0;
    {
        ht::TransactionScope scope(session);
        // A false from prepare counts as a deleted item only while the scope is still ok; after a
        // failed statement it is an ordinary failure.
        gone = !prepare(scope) && scope.ok();
        saved = !gone && scope.ok() && item.WriteData();
        error = saved ? 0 : session.LastError();
        saved = saved && scope.commit();
    }
    if (saved)
        return true;
    if (gone)
        ht::PromptService::show(texts.gone, ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
    else if (error == CDBList::kDuplicateEntry || texts.failed.isEmpty())
        ht::PromptService::show(texts.duplicate, ht::PromptButtons::Ok, ht::PromptIcon::None, parent);
    else
        ht::PromptService::show(texts.failed, ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
    if (texts.retry)
        texts.retry->setFocus();
    return false;
}

}  // namespace castova
