#pragma once
// The vacant units of the properties the user may see, by property and by
// accounting company; a double click opens the unit in the unit editor.

#include "controls/db_cbox.h"
#include "controls/modeless_dialog.h"
#include "core/accounting/company.h"
#include "core/property/building.h"

#include <functional>

class QListWidget;
class QPushButton;

class CVacancyDlg : public CModelessDialog {
    Q_OBJECT

public:
    explicit CVacancyDlg(QWidget* parent = nullptr);

    DBPERM* m_pDB = nullptr;  // set by the opener; not owned
    int m_nBuildingID = -1;   // the property to open on; -1 all

    // Opens a unit in the unit editor: (session, this dialog, property, unit).
    // By default the module's own unit-editor command.
    std::function<void(DBPERM*, QWidget*, int, int)> openUnit;

    CDBCBox<BUILDING>* propertyBox;
    QListWidget* unitList;
    CDBCBox<COMPANY>* companyBox;
    QPushButton* closeButton;

    void LoadList();
    // The selected unit in the unit editor, with the user's right.
    void OpenUnit();

protected:
    bool OnInitDialog() override;
    // Enter opens the unit when the list has the focus.
    void OnOK() override;
};
