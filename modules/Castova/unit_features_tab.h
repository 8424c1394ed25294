#pragma once
// The features page of the unit editors: the amenities on the left and the
// included items on the right, each a one-column list ("Amenities",
// "Included") with a check box per feature. The page reads the features and
// shows a unit's ticks; it reports each tick the user changes.

#include <QWidget>

#include <vector>

class DBPERM;
class QTreeWidget;

class CUnitFeaturesTab : public QWidget {
    Q_OBJECT

public:
    explicit CUnitFeaturesTab(QWidget* parent = nullptr);

    // Both lists anew from the stored features, in their order, none ticked.
    void LoadFeatures(DBPERM* session);
    // Ticks exactly the features listed, per list.
    void ShowChecks(const std::vector<int>& amenityIds, const std::vector<int>& includedIds);

    QTreeWidget* amenities;  // list 0
    QTreeWidget* included;   // list 1

signals:
    // The user ticked or unticked feature `id`: list 0 amenities, 1 included items.
    void featureChanged(int id, bool checked, int list);
};
