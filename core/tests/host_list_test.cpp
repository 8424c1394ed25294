/*
 * Two table-driven tests hold ht::parseHostList to its contract: a text gives either nodes in
 * their written order and an empty error, or an error and no nodes. The first table compares
 * nodes, the second the exact wording of the message. PrintTo stands in namespace ht, beside
 * DatabaseNode, because GoogleTest finds it there by argument-dependent lookup when a comparison
 * fails.
 */
#include "core/db/host_list.h"

#include <gtest/gtest.h>

namespace ht {

// How a failed comparison shows a node.
static void PrintTo(const DatabaseNode& node, std::ostream* out)
{
    *out << '{' << node.host.toStdString() << ' ' << node.port << '}';
}

}  // namespace ht

namespace {

using ht::DatabaseNode;

// Port 0 in a node means that the text gave none. Blank items are dropped and spaces around host
// and port are trimmed, so "  db1 ,, db2 : 3307 , " gives two nodes. An item such as "fd00::2" is
// taken whole as a host, so an IPv6 address needs brackets to carry a port.
TEST(HostList, ReadsOneHostOrTheNodesOfACluster)
{
    const struct {
        const char* text;
        std::vector<DatabaseNode> nodes;
    } cases[] = {
        {"db.office.example", {{QStringLiteral("db.office.example"), 0}}},
        {"localhost", {{QStringLiteral("localhost"), 0}}},
        {"10.0.0.5:3307", {{QStringLiteral("10.0.0.5"), 3307}}},
        // Nothing named: the client library's default, as an empty host always was.
        {"", {{QString(), 0}}},
        {" , ,", {{QString(), 0}}},
        {"db1,db2:3307,db3",
         {{QStringLiteral("db1"), 0}, {QStringLiteral("db2"), 3307}, {QStringLiteral("db3"), 0}}},
        {"  db1 ,, db2 : 3307 , ", {{QStringLiteral("db1"), 0}, {QStringLiteral("db2"), 3307}}},
        {"[::1]:3306,[fd00::2]", {{QStringLiteral("::1"), 3306}, {QStringLiteral("fd00::2"), 0}}},
        {"::1, fd00::2", {{QStringLiteral("::1"), 0}, {QStringLiteral("fd00::2"), 0}}},
        {"db1:1,db2:65535", {{QStringLiteral("db1"), 1}, {QStringLiteral("db2"), 65535}}},
        {"db1:03306", {{QStringLiteral("db1"), 3306}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ht::HostList list = ht::parseHostList(QString::fromLatin1(c.text));
        EXPECT_EQ(QString(), list.error);
        EXPECT_EQ(c.nodes, list.nodes);
    }
}

// The message quotes the item already trimmed: "db1, db2:" is reported as "db2:". A port takes
// digits only, so a sign is refused, and a number too long for 32 bits must be refused too instead
// of wrapping round into the range.
TEST(HostList, RefusesTheWholeTextForOneBadItemAndSaysWhich)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"db1,db2:0", "The server \"db2:0\" names the port \"0\": a port is a number from 1 to 65535."},
        {"db1:65536", "The server \"db1:65536\" names the port \"65536\": a port is a number from 1 to 65535."},
        {"db1:33o6", "The server \"db1:33o6\" names the port \"33o6\": a port is a number from 1 to 65535."},
        {"db1:-3306", "The server \"db1:-3306\" names the port \"-3306\": a port is a number from 1 to 65535."},
        {"db1:+3306", "The server \"db1:+3306\" names the port \"+3306\": a port is a number from 1 to 65535."},
        {"db1:999999999999", "The server \"db1:999999999999\" names the port \"999999999999\": a port is a number "
                             "from 1 to 65535."},
        {"db1, db2:", "The server \"db2:\" names no port after its colon."},
        {":3307", "The server \":3307\" names no host."},
        {"[]:3307", "The server \"[]:3307\" names no host."},
        {"[::1:3307", "The server \"[::1:3307\" opens a bracket that it does not close."},
        {"[::1]3307", "The server \"[::1]3307\" has more after its closing bracket than a colon and a port."},
        {"[::1]:x", "The server \"[::1]:x\" names the port \"x\": a port is a number from 1 to 65535."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ht::HostList list = ht::parseHostList(QString::fromLatin1(c.text));
        EXPECT_EQ(QString::fromLatin1(c.error), list.error);
        // In "db1,db2:0" the first item is good, yet it must not remain in the list beside the
        // error.
        EXPECT_TRUE(list.nodes.empty());
    }
}

}  // namespace
