#pragma once
// The appliance list: the appliances a property, unit and type select, added
// and changed through the appliance editor and marked deleted here, none of
// it written until "&Save" (or a Yes to "save your changes?"). A save writes
// everything in one transaction; when it fails the user is told, nothing is
// written and the dialog stays open with the changes, to be saved again.

#include "platform/dialog.h"

class CApplianceGrid;
class ApplianceFilterBar;
class DBPERM;
class QPushButton;

class CApplianceListDlg : public ht::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 3010;

    CApplianceListDlg(DBPERM* session, QWidget* parent = nullptr);

    void OnSearch();
    void OnAddNew();
    void OnDelete();

    ApplianceFilterBar* filterBar;
    CApplianceGrid* grid;
    QPushButton* saveButton;
    QPushButton* closeButton;
    QPushButton* addNewButton;
    QPushButton* deleteButton;
    QPushButton* searchButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // Writes the grid; false, told, when the save failed.
    bool save();

    DBPERM* m_db;  // not owned
};
