/*
 * Turns the server text a user types into a list of nodes, or into one reason why it was refused.
 * The text is cut at its commas, and each trimmed item goes through one parse step that fills a
 * node and gives back an empty string on success. The first refused item ends the work, so a
 * caller gets either nodes or an error, and an accepted text gives at least one node.
 */
#include "core/db/host_list.h"

#include <QStringList>

namespace ht {
namespace {

constexpr int kHighestPort = 65535;

QString quoted(const QString& item) { return QLatin1Char('"') + item + QLatin1Char('"'); }

// 0 unless `text` is a port number: digits alone, 1..65535.
int portNumber(const QString& text)
{
    // Five characters at most keep toInt far from overflow: "00080" is read as 80, "000080" is
    // refused.
    if (text.isEmpty() || text.size() > 5)
        return 0;
    // Checked by hand because toInt would also take a sign, as in "+80".
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const int port = text.toInt();
    return port <= kHighestPort ? port : 0;
}

// One item of the list into `node`; the reason when it is refused.
QString parseItem(const QString& item, DatabaseNode& node)
{
    QString host = item;
    QString port;
    bool hasPort = false;
    if (item.startsWith(QLatin1Char('['))) {
        // For "[fd00::2]:3306" the bracket closes at 8, so the host is "fd00::2" and the rest
        // ":3306".
        const qsizetype close = item.indexOf(QLatin1Char(']'));
        if (close < 0)
            return QStringLiteral("The server %1 opens a bracket that it does not close.").arg(quoted(item));
        host = item.mid(1, close - 1).trimmed();
        const QString rest = item.mid(close + 1).trimmed();
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return QStringLiteral("The server %1 has more after its closing bracket than a colon and a port.")
                .arg(quoted(item));
        hasPort = !rest.isEmpty();
        port = rest.mid(1).trimmed();
    } else if (item.count(QLatin1Char(':')) == 1) {
        // Two colons or more: an IPv6 address without a port.
        hasPort = true;
        host = item.section(QLatin1Char(':'), 0, 0).trimmed();
        port = item.section(QLatin1Char(':'), 1).trimmed();
    }
    if (host.isEmpty())
        return QStringLiteral("The server %1 names no host.").arg(quoted(item));
    node.host = host;
    // 0 stands for no port typed; a typed "0" cannot be mistaken for it, since portNumber's 0 is
    // refused below.
    node.port = 0;
    if (!hasPort)
        return QString();
    if (port.isEmpty())
        return QStringLiteral("The server %1 names no port after its colon.").arg(quoted(item));
    node.port = portNumber(port);
    if (node.port == 0)
        return QStringLiteral("The server %1 names the port %2: a port is a number from 1 to 65535.")
            .arg(quoted(item), quoted(port));
    return QString();
}

}  // namespace

HostList parseHostList(const QString& text)
{
    HostList list;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        DatabaseNode node;
        list.error = parseItem(item, node);
        if (!list.error.isEmpty()) {
            // Nodes read before the refused item are dropped, so no caller connects to half a
            // list.
            list.nodes.clear();
            return list;
        }
        list.nodes.push_back(node);
    }
    if (list.nodes.empty())
        list.nodes.push_back(DatabaseNode{});
    return list;
}

}  // namespace ht
