#include "modules/Castova/unit_features_tab.h"

#include <QHBoxLayout>
#include <QListWidget>

CUnitFeaturesTab::CUnitFeaturesTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CUnitFeaturesTab"));
    amenities = new QListWidget(this);
    included = new QListWidget(this);
    amenities->setObjectName(QStringLiteral("amenities"));
    included->setObjectName(QStringLiteral("included"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(amenities);
    layout->addWidget(included);
    connect(amenities, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { emit featureChanged(item, 0); });
    connect(included, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { emit featureChanged(item, 1); });
}
