#include "core/db/cluster_node.h"

#include "core/db/dbperm.h"

namespace ht {

bool isClusterNode(DBPERM& session)
{
    const QString ask = QStringLiteral("SELECT @@wsrep_on");
    session.ForgetLastQuery();
    session.PerformQuickQuery(ask);
    // A server built without replication has no such variable.
    const bool asked = session.LastError() == 0;
    CResultSet result = session.GetResult(ask);
    return asked && result.GetNextRow()(0).intVal() == 1;
}

QString causally(DBPERM& session, const QString& statement)
{
    if (!isClusterNode(session))
        return statement;
    // 1 reads, 2 updates and deletes: first wait until this node applied what the cluster committed.
    return QStringLiteral("SET STATEMENT wsrep_sync_wait=3 FOR ") + statement;
}

}  // namespace ht
