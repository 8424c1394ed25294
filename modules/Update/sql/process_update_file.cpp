// The export that runs an SQL update file: from the update service's answer
// or from a report package's "updater" entry.

#include "core/db/connection_turn.h"
#include "core/update/update_exports.h"
#include "modules/Update/sql/update_file_run.h"
#include "platform/prompt_service.h"

#include <QFile>

// 1 when the file was ours and every statement ran; 0 after telling the user
// why not (nothing ran, or which statements failed and what the server said).
HT_MODULE_EXPORT int ProcessUpdateFile(QFile* file, DBPERM* session)
{
    if (!file || !session)
        return 0;
    ht::update::UpdateFileRun run(*session);
    if (run.run(*file))
        return 1;
    ht::tellWhenFree(run.failureText(), ht::PromptIcon::Error);
    return 0;
}

HT_CHECK_EXPORT(ht::update::kProcessUpdateFile, ProcessUpdateFile);
