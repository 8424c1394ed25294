#pragma once
// The parking spots of the frame's current property, picked in the frame's
// list pane: each spot's name, price, "included in rent" flag, location and
// the other properties whose tenants may use it, with the tenant who holds it.
// Tenants and vehicles are assigned in the tenant file, never here.

#include "controls/db_cbox.h"
#include "controls/parking_list.h"
#include "core/property/building.h"
#include "modules/Castova/shared_properties_list.h"
#include "platform/view_interface.h"

#include <QWidget>

class CParsedEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CParking : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    explicit CParking(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void RefreshProperty();
    void ShowSpot();
    void OnDelete();
    void OnSave();

    int currentSpot() const { return m_spotId; }

    CParkingList* spotBox;
    QLineEdit* nameEdit;
    CParsedEdit* priceEdit;
    QCheckBox* includedCheck;
    QComboBox* locationBox;
    QLabel* unitText;
    QLabel* tenantText;
    castova::SharedPropertiesList* sharing;
    // sharing's parts
    CDBCBox<BUILDING>* shareBox;
    QPushButton* addShareButton;
    QListWidget* sharedList;
    QPushButton* removeShareButton;
    QPushButton* deleteButton;
    QPushButton* saveButton;

private:
    void addCurrentProperty();
    void placeAddNew();
    void askForListPane();

    DBPERM* m_db = nullptr;
    int m_buildingId = 0;
    int m_spotId = -1;
    int m_homeId = 0;  // the shown spot's own property
};
