#pragma once
// Whether the session's server is a node of a Galera cluster, and reads that
// see every write the cluster committed before them. On a cluster each node
// applies the others' commits a moment later; a client deciding by a row
// another node writes (a lease, a counter) reads it causally.

#include "core/records/sql_fragment.h"

#include <QString>

class DBPERM;

namespace ht {

// True when the server replicates to other nodes (wsrep_on); false on a
// single server or when it cannot be asked.
bool isClusterNode(DBPERM& session);

// `statement` (a SELECT, UPDATE or DELETE) as the cluster runs it after this
// node caught up; unchanged where the server is no cluster node.
SqlFragment causally(DBPERM& session, const SqlFragment& statement);

}  // namespace ht
