#pragma once
// The property editor: a four-page wizard (property, address and notes,
// manager, defaults) that the main frame hosts in a window of its own. Next
// on the first page loads the chosen property or clears the pages for a new
// one; "&Save" writes it, with its notes and custom fields, in one
// transaction, and only then tells the frame. Letters written from its notes
// take their merge fields from what the pages hold. Closed (its window or
// the program) with unsaved edits, it asks whether to save them first;
// its Cancel button closes it without saving.

#include "controls/documents/merge_data_source.h"
#include "controls/modeless_sheet.h"
#include "platform/view_interface.h"

#include <QString>

class CNewBuilding1;
class CNewBuilding2;
class CNewBuilding3;
class CNewBuilding4;
class QMenu;

class CBuildingSheet : public CModelessSheet, public ht::MergeDataSource, public ht::ViewInterface {
    Q_OBJECT

public:
    // The name under which the size and position are kept.
    static const QString kPlacementName;

    // `buildingId` 0 opens the sheet for a new property.
    CBuildingSheet(DBPERM* db, int buildingId, const QString& caption, QWidget* parent = nullptr);

    // Loads the property page 1 designates, or clears the pages for a new one.
    void SetData() override;
    // 0 when written, 1 when refused (the user was told).
    int SaveProperty();
    // The property's, its manager's and its super's fields as the pages hold them, saved or not; 1.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;
    // Whether the pages hold edits of the loaded property that are not saved.
    bool hasUnsavedEdits() const;
    // With unsaved edits: Yes saves them (a refused save keeps the sheet
    // open), No drops them, Cancel keeps the sheet open; nonzero refuses.
    // The close that the sheet's own Cancel asked for is not questioned.
    int queryClose() override;

    CNewBuilding1* page1;
    CNewBuilding2* page2;
    CNewBuilding3* page3;
    CNewBuilding4* page4;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void pageChanged(int index);
    // The address page shown: its tab, and the window, take the first page's title.
    void OnSetTabTitle();
    void saveFromButton();
    QString enteredValues() const;

    int m_shownPage = 0;
    int m_loadedChoice = 0;  // the property (-1 a new one) the pages were last made ready for
    QString m_savedValues;   // the pages' entries when last loaded or saved
    bool m_cancelling = false;  // Cancel asked the host window to close
};
