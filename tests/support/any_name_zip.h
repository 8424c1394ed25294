#pragma once
// Packages whose members carry any name, the unsafe ones a crafted file holds
// included, which ZipPackage itself refuses to write.

#include <QByteArray>
#include <utility>
#include <vector>

namespace ht::test {

using ZipMembers = std::vector<std::pair<QByteArray, QByteArray>>;

// The members in order, each deflated, with the comment.
QByteArray zipWithAnyNames(const ZipMembers& members, const QByteArray& comment = QByteArray());

}  // namespace ht::test
