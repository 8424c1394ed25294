/*
 * Turns the choices in the property, unit and type boxes into a filter record. Load fills the
 * property and type lists; the unit list is filled only when a property is chosen. Each handler
 * writes its choice into m_filter at once, but nothing is searched here: the dialog that owns the
 * bar loads its grid from filter() when it wants to. applianceNames also serves the appliance
 * editor, which offers the same types and manufacturers.
 */
#include "modules/Appliances/appliance_filter_bar.h"

#include "core/records/db_item_list.h"
#include "core/text/list_order.h"
#include "core/text/number.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Each name once, as a sorted list box shows them.
QStringList sortedOnce(QStringList names)
{
    // The comparison is case-sensitive: two entries "Stove" become one, while "stove" stays beside
    // it.
    names.removeDuplicates();
    ht::sortAsListed(names);
    return names;
}

}  // namespace

ApplianceNames applianceNames(DBPERM* session)
{
    // Reads the appliances through a list of its own, so the names come from the database and not
    // from rows still unsaved in a grid.
    CDBItemList<APPLIANCES> all(session);
    QStringList types;
    QStringList manufacturers;
    for (APPLIANCES& appliance : all.GetAll()) {
        types << appliance.GetName();
        manufacturers << appliance.manufacturer;
    }
    return {sortedOnce(types), sortedOnce(manufacturers)};
}

ApplianceFilterBar::ApplianceFilterBar(DBPERM* session, QWidget* parent)
    : QWidget(parent), propertyCombo(this), unitCombo(this), typeCombo(new QComboBox(this)), m_db(session)
{
    m_filter.SetDB(session);
    typeCombo->setEditable(true);
    typeCombo->setInsertPolicy(QComboBox::NoInsert);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Property"), this), 0, 0);
    layout->addWidget(&propertyCombo, 1, 0);
    layout->addWidget(new QLabel(tr("Unit"), this), 0, 1);
    layout->addWidget(&unitCombo, 1, 1);
    layout->addWidget(new QLabel(tr("Appliance Type"), this), 0, 2);
    layout->addWidget(typeCombo, 1, 2);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 2);

    connect(&propertyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnPropertyChanged();
    });
    connect(&unitCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnUnitChanged();
    });
    connect(typeCombo, &QComboBox::currentTextChanged, this, [this] { OnTypeChanged(); });
}

void ApplianceFilterBar::Load()
{
    std::map<QString, QString> every;
    propertyCombo.SetData(m_db, every, false);
    propertyCombo.InsertAllRow();
    m_typeNames = applianceNames(m_db).types;
    typeCombo->addItems(m_typeNames);
    // Adding names to the empty combo box selects the first one, and OnTypeChanged puts it into
    // the filter. Clearing the index and the text takes it out again, so the first search is not
    // limited to one type.
    typeCombo->setCurrentIndex(-1);
    typeCombo->setEditText(QString());
}

void ApplianceFilterBar::OnPropertyChanged()
{
    const int property = propertyCombo.GetData();
    // Every unit of the property, occupied or vacant.
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), CNumber::toString(property, 0)},
                                            {QStringLiteral("inunit"), QStringLiteral("2")}};
    unitCombo.SetData(m_db, restrictions, false);
    m_filter.buildingFilter = property;
    // The unit chosen before belonged to the previous property, so its filter is dropped until a
    // unit is chosen again.
    m_filter.unitFilter = 0;
}

void ApplianceFilterBar::OnUnitChanged() { m_filter.unitFilter = unitCombo.GetData(); }

// Runs at each change of the text, typed or picked, so the filter follows the box without waiting
// for Enter.
void ApplianceFilterBar::OnTypeChanged() { m_filter.PutName(typeCombo->currentText()); }
