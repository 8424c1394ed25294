#pragma once
// The first page of the unit editor: a property, then one of its units or
// "<Add New...>" with the new unit's name and, optionally, another unit whose
// data the new unit copies. Deletes a unit on request. Leaves in its fields
// what the sheet needs to load the second page and to save.

#include "controls/db_cbox.h"
#include "core/property/apt.h"
#include "core/property/building.h"

#include <QWidget>

class DBPERM;
class QLabel;
class QLineEdit;
class QPushButton;

class CApt1 : public QWidget {
    Q_OBJECT

public:
    explicit CApt1(QWidget* parent = nullptr);

    // Fills the boxes and selects the preset property and unit; once, when the sheet opens.
    void OnInitDialog();
    // The page is shown again: its units are read anew.
    void OnSetActive();

    // The copy source chosen for a new unit, or 0.
    int copyFromUnit();
    // Chooses "<Add New...>" again with the name typed for it and the focus in
    // the name box, where a new unit refused for its name is renamed.
    void renameNewUnit();

    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<APT>* unitBox;
    bool m_bNewUnit = false;
    int m_nUnitId = 0;
    int m_nPropertyId = 0;
    DBPERM* m_pDB = nullptr;
    QLineEdit* nameEdit;
    CDBCBox<BUILDING>* copyPropertyBox;
    CDBCBox<APT>* copyUnitBox;
    QPushButton* deleteButton;

signals:
    // Whether the sheet's Next button may be used.
    void nextAllowed(bool allowed);

private:
    void OnPropertyChanged();
    void OnUnitChanged();
    void OnNameChanged();
    void OnCopyPropertyChanged();
    void OnCopyUnitChanged();
    void OnDeleteUnit();

    QLabel* unitLabel;
    QLabel* nameLabel;
    QLabel* copyLabel;
    QLabel* copyPropertyLabel;
    QLabel* copyUnitLabel;
};
