#pragma once
// The locker editor: the storage lockers of one property, each with a name of
// at most ten characters, the tenancy it is assigned to and the other
// properties whose tenants may use it. Saving keeps the dialog open.

#include "controls/db_cbox.h"
#include "controls/modeless_dialog.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/property/locker.h"
#include "modules/Castova/shared_properties_list.h"

class CParsedEdit;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CLockerDlg : public CModelessDialog {
    Q_OBJECT

public:
    static constexpr int kNameLength = 10;  // the column's width

    explicit CLockerDlg(QWidget* parent = nullptr);

    DBPERM* m_pDB = nullptr;  // set by the opener; not owned
    int m_nBuildingID = 0;    // the property to open on, then the one shown

    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<LOCKER>* lockerBox;
    QLineEdit* nameEdit;
    QPushButton* deleteButton;
    castova::SharedPropertiesList* sharing;
    // sharing's parts
    CDBCBox<BUILDING>* shareBox;
    QPushButton* addShareButton;
    QListWidget* sharedList;
    QPushButton* removeShareButton;
    CDBCBox<APT>* tenantBox;
    CParsedEdit* priceEdit;
    QCheckBox* includedCheck;
    QPushButton* saveButton;
    QPushButton* closeButton;

    void OnPropertyChanged();
    void ShowLocker();
    void OnDelete();

protected:
    bool OnInitDialog() override;
    // Save; the dialog stays open.
    void OnOK() override;

private:

    int m_lockerId = -1;
    bool m_tenantChosen = false;  // the user picked in the tenant box since the locker was shown
};
