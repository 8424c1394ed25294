#pragma once
// The appliance editor: the appliance's fields and, in the "Locations" tab,
// its placement history. "&Change Location" moves, stores or discards the
// appliance: the current placement is closed and a new one put first. All of
// it changes the dialog's own record in memory; the owner writes it.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "core/people/vendor.h"
#include "core/property/appliance.h"
#include "platform/dialog.h"

class CApplianceDateGrid;
class CNoteTabCtrl;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class CApplianceDetailsDlg : public ht::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 1026;

    CApplianceDetailsDlg(DBPERM* session, QWidget* parent = nullptr);

    APPLIANCES& record() { return m_item; }

    void OnChangeLocation();
    // The vendors of the chosen company; the record's vendor chosen again.
    void OnCompanyChanged();

    QComboBox* typeCombo;
    QComboBox* manufacturerCombo;
    QLineEdit* modelEdit;
    QLineEdit* otherEdit;
    QLineEdit* serialEdit;
    QLineEdit* warrantyEdit;
    QCheckBox* boughtCheck;
    QDateEdit* boughtEdit;
    QCheckBox* warrantyEndsCheck;
    QDateEdit* warrantyEndsEdit;
    CDBCBox<VENDOR> vendorCombo;
    CDBCBox<COMPANY> companyCombo;
    CNoteTabCtrl* tabs;
    CApplianceDateGrid* dateGrid;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QPushButton* changeLocationButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void showPlacements();

    DBPERM* m_db;  // not owned
    APPLIANCES m_item;
};
