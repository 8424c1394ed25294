#pragma once
// "Custom Letters" of one property: three sets of the property's own data
// ("Initial Data", "Property Profile", "Appraisal", each a custom-fields grid)
// and the standard letters made from stored templates with that data as merge
// fields. Each letter is stored as a note of the property, listed on the first
// tab. The grids are saved with each letter and on OK; Cancel keeps what was
// saved by then.

#include "controls/documents/merge_data_source.h"
#include "platform/dialog.h"

#include <array>

class CCustomFieldsGrid;
class CNoteTabCtrl;
class DBPERM;
class QPushButton;

class CCustomLettersDlg : public ht::Dialog, public ht::MergeDataSource {
    Q_OBJECT

public:
    // The notes table the letters are stored under.
    static constexpr int kLettersTable = 1000;
    // The tabs, in order.
    enum Tab { SentTab, InitialDataTab, ProfileTab, AppraisalTab };

    CCustomLettersDlg(int propertyId, DBPERM* session, QWidget* parent = nullptr);

    // The letter template of `button` (0 to 2) on `tab`; 0 for none.
    static int letterTemplate(int tab, int button);
    // Makes the letter of `button` on the selected tab, when that tab has one.
    void OnLetterButton(int button);
    void CreateLetter(int templateId);

    // ht::MergeDataSource: the parent window's fields, then the text of every
    // grid row's "Value" cell as "custom_<record type>_<field index>" and
    // "MENU_<n>" from 34000.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;

    CNoteTabCtrl* notes_tabs;
    std::array<CCustomFieldsGrid*, 3> field_grids;
    std::array<QPushButton*, 3> letterButtons;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnTabChanged(int tab);
    // Every grid's values in one transaction; told when it fails.
    bool writeGrids();

    DBPERM* db;
    int property_id;  // the property whose data and letters these are
    bool m_keepButtons = false;
};
