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

// The package (one without a comment) with its member at `member` (from 0) marked encrypted in both
// of its headers, as a package made with a password marks it; its data is
// left as it was.
QByteArray zipMarkedEncrypted(QByteArray bytes, int member);

}  // namespace ht::test
