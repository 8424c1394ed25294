#include "core/accounting/line_accounts.h"

#include "core/accounting/account_labels.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/prompt_service.h"

namespace ht {

namespace {

// The custom account (1 to 28) of a slot; 0 for another slot.
int customAccountOfSlot(int slot)
{
    if (slot >= 8 && slot <= 12)
        return slot - 7;
    if (slot >= 15 && slot <= 37)
        return slot - 9;
    return 0;
}

}  // namespace

std::optional<MissingAccount> missingLineAccount(TransactionScope& scope, const SqlFragment& lines)
{
    // The company's chart holds its own accounts and those of the shared chart (company 0).
    CResultSet found = scope.select(
        sql("SELECT IFNULL(l.account, 0), l.property, l.slot, l.what FROM (?) l WHERE l.account IS NULL OR l.account "
            "<= 0 OR NOT EXISTS (SELECT 1 FROM chartofaccounts c WHERE c.ID = l.account AND c.CompanyID IN "
            "(l.company, 0)) LIMIT 1",
            lines));
    const CRow row = found.GetNextRow();
    if (!scope.ok() || !row)
        return std::nullopt;
    MissingAccount missing;
    missing.account = row(0).intVal();
    missing.property = row(1).str();
    missing.slot = row(2).isNull() ? -1 : row(2).intVal();
    missing.what = row(3).str();
    return missing;
}

QString slotAccountName(DBPERM& session, int slot)
{
    for (const auto& [label, number] : fixedAccountLabels())
        if (number == slot)
            return label;
    const int custom = customAccountOfSlot(slot);
    if (custom == 0)
        return QStringLiteral("Account slot %1").arg(slot);
    // Custom account n keeps its caption in label record n - 1.
    CResultSet caption = session.MakeResultSet(
        sql("SELECT label FROM labels WHERE recordtype = 0 AND recordid = ? AND label != ''", custom - 1));
    if (const CRow row = caption.GetNextRow())
        return row(0).str();
    return QStringLiteral("Custom %1").arg(custom);
}

QString missingAccountText(DBPERM& session, const MissingAccount& missing)
{
    // A line on none of the property's accounts (a line the user split, a deposit's) is named as a whole.
    if (missing.property.isEmpty() && missing.slot < 0) {
        QString line = missing.what;
        if (!line.isEmpty())
            line[0] = line[0].toUpper();
        return missing.account <= 0
            ? QStringLiteral("%1 names no account.").arg(line)
            : QStringLiteral("%1 names an account that is not in its company's chart of accounts.").arg(line);
    }
    const QString name = missing.slot >= 0 ? slotAccountName(session, missing.slot) : missing.what;
    return missing.account <= 0
        ? QStringLiteral("The property '%1' has no \"%2\" account.").arg(missing.property, name)
        : QStringLiteral("The \"%2\" account of the property '%1' is not in its company's chart of accounts.")
              .arg(missing.property, name);
}

void refuseAndTellAfterRollback(TransactionScope& scope, const QString& message)
{
    if (scope.ok()) {
        // A copy of its own: the text may have been made in a module that is gone by then.
        const QString text(message.constData(), message.size());
        scope.onRollback([text] { PromptService::show(text); });
    }
    scope.fail();
}

}  // namespace ht
