#pragma once
// The report-list look of a list view: thin grid lines between its cells, and
// a tip with a cell's whole text when the column is too narrow to show it
// (a cell with a tip of its own keeps that tip). The view activates an item
// on a double click, as Qt's item views do already, unless it activates on
// one click.

class QAbstractItemView;

namespace ht {

void showGridLinesAndInfoTips(QAbstractItemView* view);
// The grid lines alone: a cut cell keeps to what the view shows of it.
void showGridLines(QAbstractItemView* view);
// One-click activation: a single click on an item activates it (the view's
// activated signal), and the pointer over an item is a hand.
void activateOnOneClick(QAbstractItemView* view);

}  // namespace ht
