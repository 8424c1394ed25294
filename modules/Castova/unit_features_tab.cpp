/*
 * Shows the stored features as two check lists and turns the user's ticks into featureChanged
 * signals. LoadFeatures fills the lists and keeps the feature id in the user data of each item;
 * ShowChecks then sets the ticks by comparing those ids with the ones it is given. Both block the
 * lists' signals while they work, so featureChanged is not sent for ticks set by code. ShowChecks
 * works on the items present, so it has to run again after a reload.
 */
#include "modules/Castova/unit_features_tab.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kFeatureColumnWidth = 97;

QTreeWidget* featureList(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setColumnCount(1);
    list->setHeaderLabels({caption});
    // A stretched last section would fill the list, as there is one column, and override the width
    // set next.
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, kFeatureColumnWidth);
    list->setRootIsDecorated(false);
    return list;
}

}  // namespace

CUnitFeaturesTab::CUnitFeaturesTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CUnitFeaturesTab"));
    amenities = featureList(this, QStringLiteral("amenities"), tr("Amenities"));
    included = featureList(this, QStringLiteral("included"), tr("Included"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(amenities);
    layout->addWidget(included);
    QTreeWidget* lists[2] = {amenities, included};
    // The list number is captured by value, so the receiver can tell amenities (0) from included
    // items (1).
    for (int list = 0; list < 2; ++list)
        connect(lists[list], &QTreeWidget::itemChanged, this, [this, list](QTreeWidgetItem* item, int column) {
            if (column == 0)
                emit featureChanged(item->data(0, Qt::UserRole).toInt(), item->checkState(0) == Qt::Checked, list);
        });
}

void CUnitFeaturesTab::LoadFeatures(DBPERM* session)
{
    const QSignalBlocker quietAmenities(amenities);
    const QSignalBlocker quietIncluded(included);
    amenities->clear();
    included->clear();
    if (!session)
        return;
    // Read in descending position and each put on top: each list ends in ascending position.
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT Name, ID, type FROM UnitFeature WHERE type IN( 0,1) ORDER BY pos desc"));
    while (const CRow row = result.GetNextRow()) {
        QTreeWidget* list = row(QStringLiteral("type")).longVal() == 0 ? amenities : included;
        auto* item = new QTreeWidgetItem({row(QStringLiteral("Name")).str()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, int(row(QStringLiteral("ID")).longVal()));
        // Rows arriving with positions 3, 2, 1 are each put at index 0, which leaves 1, 2, 3 from
        // the top.
        list->insertTopLevelItem(0, item);
    }
    result.Reset();
}

void CUnitFeaturesTab::ShowChecks(const std::vector<int>& amenityIds, const std::vector<int>& includedIds)
{
    QTreeWidget* lists[2] = {amenities, included};
    const std::vector<int>* ids[2] = {&amenityIds, &includedIds};
    for (int list = 0; list < 2; ++list) {
        // Without the blocker each setCheckState that changes a tick would be reported as the
        // user's own.
        const QSignalBlocker quiet(lists[list]);
        for (int row = 0; row < lists[list]->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = lists[list]->topLevelItem(row);
            const int id = item->data(0, Qt::UserRole).toInt();
            // Features not in the id list are unticked, so the previous unit's ticks do not
            // remain. Ids with no item in the list are ignored.
            const bool ticked = std::find(ids[list]->begin(), ids[list]->end(), id) != ids[list]->end();
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
}
