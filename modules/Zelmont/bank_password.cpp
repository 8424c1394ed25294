#include "modules/Zelmont/bank_password.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "modules/Zelmont/bank_password_dlg.h"
#include "platform/prompt_service.h"

#include <algorithm>

namespace ht::zelmont {

namespace {

// Names kept in the session outlive this module, which its callers unload: made
// on the heap, never pointing into the module's own text.
const QString kHashSetting = QString::fromLatin1("bank_hash");
const QString kPasswordSetting = QString::fromLatin1("bank_password");

}  // namespace

QString refreshBankHash(DBPERM& session)
{
    CResultSet stored = session.MakeResultSet(
        sql("SELECT value FROM options WHERE name = ? ORDER BY ID DESC LIMIT 1", kHashSetting));
    const CRow row = stored.GetNextRow();
    const QString hash = row ? row(0).str().trimmed() : QString();
    session.options.insert(kHashSetting, hash);
    return hash;
}

void checkBankPassword(DBPERM& session, QWidget* parent)
{
    const QString hash = refreshBankHash(session);
    if (hash.isEmpty())
        return;
    QString& known = session.options[kPasswordSetting];
    if (!known.isEmpty() && bankPasswordMatches(known, hash))
        return;
    known.clear();

    CBankPasswordDlg dialog(parent);
    if (dialog.DoModal() != CBankPasswordDlg::IDOK || dialog.password().isEmpty())
        return;
    // The session keeps the digest in the case it is compared in.
    session.options.insert(kHashSetting, hash.toUpper());
    if (!bankPasswordMatches(dialog.password(), hash)) {
        PromptService::show(QStringLiteral("That is not the correct password."));
        return;
    }
    session.options.insert(kPasswordSetting, dialog.password());
}

QString newBankPasswordRefusal(const QString& password)
{
    if (password.isEmpty())
        return QStringLiteral("Your password cannot be empty. Please try again.");
    if (std::all_of(password.begin(), password.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QStringLiteral("Your password must contain at least one letter. Please try again.");
    return {};
}

}  // namespace ht::zelmont
