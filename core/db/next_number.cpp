#include "core/db/next_number.h"

#include "core/db/transaction_scope.h"

#include <QCryptographicHash>

namespace ht {
namespace {

// Long enough for a client whose transaction writes many rows.
constexpr int kLockSeconds = 30;

}  // namespace

QString nextNumberLockName(const SqlFragment& table, const SqlFragment& column)
{
    // Server lock names are short; a digest keeps any table and column within them.
    const QByteArray key = (table.toString() + QLatin1Char('.') + column.toString()).toUtf8();
    return QStringLiteral("ht_number_")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Md5).toHex());
}

int nextNumber(TransactionScope& scope, const SqlFragment& table, const SqlFragment& column,
               const SqlFragment& condition)
{
    if (!scope.holdNamedLock(nextNumberLockName(table, column), kLockSeconds))
        return 0;
    QString select = QStringLiteral("SELECT COALESCE(MAX(") + column + QStringLiteral("), 0) + 1 FROM ") + table;
    if (!condition.isEmpty())
        select += QStringLiteral(" WHERE ") + condition;
    select += QStringLiteral(" FOR UPDATE");
    CResultSet result = scope.select(select);
    const CRow row = result ? result.GetNextRow() : CRow();
    if (!row) {
        scope.fail();
        return 0;
    }
    return int(row(0).longVal());
}

}  // namespace ht
