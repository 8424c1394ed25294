/*
 * Sorts by letters first and case second, so "bob", "Bob", "apple" become "apple", "Bob", "bob".
 */
#include "core/text/list_order.h"

#include <algorithm>

namespace ht {

bool listedBefore(const QString& a, const QString& b)
{
    const int letters = a.compare(b, Qt::CaseInsensitive);
    return letters != 0 ? letters < 0 : a < b;
}

void sortAsListed(QStringList& texts) { std::stable_sort(texts.begin(), texts.end(), listedBefore); }

}  // namespace ht
