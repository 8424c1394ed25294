#pragma once
// Picks a set of appliances for another module: appliances found by property,
// unit and type are added to "Currently Selected Appliances" (each once), or
// removed from it; "Add &New" creates one through the editor and writes it at
// once. OK hands the selection back; Close leaves the caller's as it was.

#include "core/property/appliance.h"
#include "platform/dialog.h"

#include <vector>

class ApplianceFilterBar;
class CApplianceGrid;
class DBPERM;
class QPushButton;

class CSelectApplianceDlg : public ht::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 16019;

    CSelectApplianceDlg(DBPERM* session, QWidget* parent = nullptr);

    void OnSearch();
    void OnAddSelected();
    void OnAddNew();
    void OnRemove();

    // Filled before the dialog runs; after OK, the user's choice.
    std::vector<APPLIANCES> selection;

    ApplianceFilterBar* filterBar;
    CApplianceGrid* foundGrid;
    CApplianceGrid* selectedGrid;
    QPushButton* searchButton;
    QPushButton* addSelectedButton;
    QPushButton* addNewButton;
    QPushButton* removeButton;
    QPushButton* okButton;
    QPushButton* closeButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
