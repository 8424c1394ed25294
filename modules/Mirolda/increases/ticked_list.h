#pragma once
// The list of the run views (increases, LMR update): one row per tenant with
// its tick, whole rows selected, columns of fixed widths.

#include <QStringList>

#include <initializer_list>

class QTreeWidget;

namespace mirolda {

void setUpTickedList(QTreeWidget* list, const QStringList& headings, std::initializer_list<int> widths);
bool isRowTicked(const QTreeWidget* list, int row);
// Ticks or unticks every row.
void tickEveryRow(QTreeWidget* list, bool ticked);

}  // namespace mirolda
