#pragma once
// The features page of the unit editors: the amenities on the left and the
// included items on the right, each with a check box per feature. The hosting
// page fills the lists; the page reports check changes.

#include <QWidget>

class QListWidget;
class QListWidgetItem;

class CUnitFeaturesTab : public QWidget {
    Q_OBJECT

public:
    explicit CUnitFeaturesTab(QWidget* parent = nullptr);

    QListWidget* amenities;  // list 0
    QListWidget* included;   // list 1

signals:
    // A feature's tick changed: list 0 amenities, 1 included items.
    void featureChanged(QListWidgetItem* item, int list);
};
