#pragma once
// "CAM Charges": the list of common-area-maintenance charge categories that
// expenses are tagged with and commercial tenants share: add, rename, delete.
// A charge still in use is not deleted (the record refuses).

#include "controls/db_cbox.h"
#include "core/people/cam_charge_name.h"
#include "platform/dialog.h"

class QLineEdit;
class QPushButton;

class CCamChargesDlg : public ht::Dialog {
    Q_OBJECT

public:
    CCamChargesDlg(DBPERM* session, QWidget* parent = nullptr);

    void OnSelChange();
    void OnSave();
    void OnDelete();

    CDBCBox<CAMCHARGE>* chargeBox;
    QPushButton* deleteButton;
    QLineEdit* nameEdit;
    QPushButton* saveButton;
    QPushButton* closeButton;

protected:
    bool OnInitDialog() override;

private:
    void enableEditing(bool enable);

    DBPERM* m_db;
};
