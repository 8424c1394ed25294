#pragma once
// The property editor: a four-page wizard (property, address and notes,
// manager, defaults) that the main frame hosts in a window of its own. Next
// on the first page loads the chosen property or clears the pages for a new
// one; "&Save" writes it, with its notes and custom fields, in one
// transaction, and only then tells the frame.

#include "controls/modeless_sheet.h"

class CNewBuilding1;
class CNewBuilding2;
class CNewBuilding3;
class CNewBuilding4;

class CBuildingSheet : public CModelessSheet {
    Q_OBJECT

public:
    // `buildingId` 0 opens the sheet for a new property.
    CBuildingSheet(DBPERM* db, int buildingId, const QString& caption, QWidget* parent = nullptr);

    // Loads the property page 1 designates, or clears the pages for a new one.
    void SetData() override;
    // 0 when written, 1 when refused (the user was told).
    int SaveProperty();

    CNewBuilding1* page1;
    CNewBuilding2* page2;
    CNewBuilding3* page3;
    CNewBuilding4* page4;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void pageChanged(int index);
    void saveFromButton();

    int m_shownPage = 0;
};
