#pragma once
// The order in which a sorted list or combo box shows its texts: by letters
// without regard to case, and texts that differ only in case by case. Texts
// compare by their characters' codes, so the order is the same whatever the
// user's locale.

#include <QString>
#include <QStringList>

namespace ht {

bool listedBefore(const QString& a, const QString& b);

// `texts` in that order; equal texts keep the order they came in.
void sortAsListed(QStringList& texts);

}  // namespace ht
