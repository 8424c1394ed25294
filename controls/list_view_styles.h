#pragma once
// The report-list look of a list view: thin grid lines between its cells, and
// a tip with a cell's whole text when the column is too narrow to show it
// (a cell with a tip of its own keeps that tip). The view activates an item
// on a double click, as Qt's item views do already.

class QAbstractItemView;

namespace ht {

void showGridLinesAndInfoTips(QAbstractItemView* view);

}  // namespace ht
