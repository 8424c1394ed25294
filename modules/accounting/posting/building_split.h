#pragma once
// Saved divisions of an amount over properties (tables building_split and
// building_split_percentage): a name, and a percentage per property.

#include <QString>

#include <utility>
#include <vector>

class DBPERM;

namespace accounting {

// Property ID -> percentage, in the order given.
using SplitPercentages = std::vector<std::pair<int, double>>;

// Stores `percentages` under `name`: a split of that name keeps its ID and
// its percentages are replaced; a new one takes the next ID. One transaction;
// the split's ID, 0 when nothing was stored.
int saveBuildingSplit(DBPERM& session, const QString& name, const SplitPercentages& percentages);

}  // namespace accounting
