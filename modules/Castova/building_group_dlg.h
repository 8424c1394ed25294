#pragma once
// The property groups: a group is chosen (or "<Add New...>"), named, filled
// with properties from a list and saved, or deleted.

#include "controls/db_cbox.h"
#include "core/property/building.h"
#include "core/property/building_group.h"
#include "platform/dialog.h"

class CGridCtrl;
class QLineEdit;
class QPushButton;

class CBuildingGroup : public ht::Dialog {
    Q_OBJECT

public:
    CBuildingGroup(DBPERM* session, QWidget* parent);

    void OnGroupChanged();
    void OnAdd();
    void OnRemove();
    void OnSave();
    void OnDelete();

    CDBCBox<BUILDING_GROUP>* groupBox;
    QPushButton* deleteButton;
    QLineEdit* nameEdit;
    CDBCBox<BUILDING>* propertyBox;
    QPushButton* addButton;
    CGridCtrl* grid;
    QPushButton* removeButton;
    QPushButton* saveButton;
    QPushButton* closeButton;

protected:
    bool OnInitDialog() override;

private:
    void addRow(const QString& name, int id);
    void fitGrid();

    DBPERM* m_db;
    bool m_ready = true;
};
