#pragma once
// The search row of the appliance dialogs: property, unit and appliance type,
// kept in a filter record that the dialog's grid loads with. "[All
// Properties]" (and no unit) lifts the place filter; a type keeps the
// appliances whose name contains it.

#include "controls/db_cbox.h"
#include "core/property/appliance.h"
#include "core/property/apt.h"
#include "core/property/building.h"

#include <QStringList>
#include <QWidget>

class QComboBox;

// The names in use, each once (names that differ in case are different):
// the appliance types and their manufacturers, in the order a sorted list shows them.
struct ApplianceNames {
    QStringList types;
    QStringList manufacturers;
};
ApplianceNames applianceNames(DBPERM* session);

class ApplianceFilterBar : public QWidget {
    Q_OBJECT

public:
    ApplianceFilterBar(DBPERM* session, QWidget* parent);

    // The properties after "[All Properties]", and the type list.
    void Load();

    void OnPropertyChanged();
    void OnUnitChanged();
    void OnTypeChanged();

    APPLIANCES& filter() { return m_filter; }
    const QStringList& typeNames() const { return m_typeNames; }

    CDBCBox<BUILDING> propertyCombo;
    CDBCBox<APT> unitCombo;
    QComboBox* typeCombo;

private:
    DBPERM* m_db;  // not owned
    APPLIANCES m_filter;
    QStringList m_typeNames;
};
