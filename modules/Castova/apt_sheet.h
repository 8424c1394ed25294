#pragma once
// The unit editor: a two-page wizard sheet, hosted by the main frame, in
// which the user picks a property and a unit (or starts a new one, perhaps
// copied from another unit), edits it and saves it. After every save the
// sheet is back on its first page, ready for the next unit. Letters written
// from the unit's notes get their merge fields from the sheet.

#include "controls/documents/merge_data_source.h"
#include "controls/modeless_sheet.h"

class CApt1;
class CApt2;

class CAptSheet : public CModelessSheet, public ht::MergeDataSource {
    Q_OBJECT

public:
    // The name under which the size and position are kept.
    static constexpr const char* kPlacementName = "Unit Editor";

    CAptSheet(const QString& caption, QWidget* parent, int firstPage, DBPERM* session);

    // Loads the information page for the unit chosen on the selection page,
    // unless it shows that choice already.
    void SetData() override;
    // Writes the unit with its features, notes and custom fields in one
    // transaction; 0 when saved, 1 when refused (told, values kept).
    int SaveUnit();
    // The Save button: saves, then back to the selection page (a refused save
    // stays where the user can mend it).
    void OnSave();
    // The property's and the unit's fields as the pages hold them now, saved or not.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;

    CApt1* page1;
    CApt2* page2;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void pageChanged(int page);
    void applyButtons();
    bool refuse(const QString& text);

    DBPERM* m_db;
    bool m_loaded = false;  // the information page shows the choice below
    int m_lastLoaded = -1;
    int m_lastCopy = 0;
    bool m_nextAllowed = false;
};
