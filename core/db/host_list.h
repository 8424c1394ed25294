#pragma once
// The server a session connects to, as the user types it: one host, or the
// nodes of a cluster as a comma-separated list ("db1, db2:3307,
// [fd00::2]:3306"). The session keeps to the first node that answers and,
// once its connection is lost, moves on to the next one.

#include <QString>
#include <vector>

namespace ht {

struct DatabaseNode {
    // As the client library takes it: a name, an address, "localhost" for the
    // local server's socket, or empty for the library's own default.
    QString host;
    int port = 0;  // 0: the node names none, the default port applies
    bool operator==(const DatabaseNode&) const = default;
};

struct HostList {
    std::vector<DatabaseNode> nodes;
    QString error;  // why the text was refused; empty when it was taken
};

// Each item is trimmed and empty items are skipped; a text without any item
// is one node of an empty host, as an empty single host always was. A port
// follows a colon; an IPv6 address with a port stands in brackets, one
// without a port may stand bare. A port outside 1..65535, a port without a
// host or an unclosed bracket refuses the whole text.
HostList parseHostList(const QString& text);

}  // namespace ht
