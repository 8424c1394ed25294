#pragma once
// What a page shows the user, as one text: the texts of its edits and lists,
// its ticks and dates, and every cell of its grids. Taken when the page shows
// an entry as stored, it tells later whether the user changed anything since;
// labels are left out, as the program alone writes them.

#include <QString>

class QWidget;

namespace accounting {

QString shownState(const QWidget& page);

}  // namespace accounting
