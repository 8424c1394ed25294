#include "core/db/cluster_node.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

namespace ht {

bool isClusterNode(DBPERM& session)
{
    const SqlFragment ask = sql("SELECT @@wsrep_on");
    session.ForgetLastQuery();
    session.PerformQuickQuery(ask);
    // A server built without replication has no such variable.
    const bool asked = session.LastError() == 0;
    CResultSet result = session.GetResult(ask);
    return asked && result.GetNextRow()(0).intVal() == 1;
}

SqlFragment causally(DBPERM& session, const SqlFragment& statement)
{
    if (!isClusterNode(session))
        return statement;
    // 1 reads, 2 updates and deletes: first wait until this node applied what the cluster committed.
    return sql("SET STATEMENT wsrep_sync_wait=3 FOR ?", statement);
}

}  // namespace ht
