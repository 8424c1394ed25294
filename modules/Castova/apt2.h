#pragma once
// The second page of the unit editor: one unit's style, area, balconies,
// bathrooms, facing and estimated rent, its current tenant, links to the
// tenant file, the unit features and the unit's address, its features and
// custom fields, and its notes. The page writes nothing itself: the sheet
// saves the unit and the page's tabs in one transaction.

#include "controls/db_cbox.h"
#include "core/people/notes_info.h"
#include "core/property/apt.h"
#include "core/property/unit_style.h"

#include <QWidget>

#include <array>
#include <vector>

class CApplianceGrid;
class CCustomFieldPeriodGrid;
class CCustomFieldsTab;
class CFunctionHyperlink;
class CFutureList;
class CNoteTabCtrl;
class CParsedEdit;
class CPaymentGrid;
class CUnitFeaturesTab;
class CWndHyperlink;
class DBPERM;
class EXPORTMENU;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class CApt2 : public QWidget {
    Q_OBJECT

public:
    static constexpr int kNoteSets = 2;  // "Notes" and "Attachments"

    explicit CApt2(DBPERM* session, QWidget* parent = nullptr);

    // Loads unit `unitId` of property `propertyId`: 0 a new unit, a negative
    // ID a new unit that starts from the data of unit -unitId.
    void SetData(DBPERM* session, int unitId, int propertyId);
    // Fills the lists once, when the sheet opens.
    void OnInitDialog();
    // The sheet's title for the unit shown.
    QString OnSetActive() const;
    // Copies the controls into the unit record.
    void OnOK();
    // The unit record with the values of the controls as they stand, saved or not.
    APT pageValues() const;
    void LoadFeatureLists();
    void ShowUnit();
    // Whether the period custom fields are shown and written.
    bool periodFieldsOn() const;

    // The note sets as they stand, and back.
    std::array<std::vector<NOTESINFO>, kNoteSets> noteSets();
    void restoreNoteSets(const std::array<std::vector<NOTESINFO>, kNoteSets>& sets);
    // A unit copied from another: notes of the source that were changed become
    // new notes (with their loaded attachments), and the source's notes are
    // never changed, deleted or moved.
    void detachCopiedNotes();

    int m_nUnitId = 0;
    DBPERM* m_pDB;
    int m_nPropertyId = 0;
    APT m_unit;

    CNoteTabCtrl* notes;
    CParsedEdit* rentEdit;
    CFutureList* workOrders;
    CPaymentGrid* payments;
    CCustomFieldPeriodGrid* periodGrid = nullptr;
    CApplianceGrid* appliances;
    CUnitFeaturesTab* featuresTab;
    CCustomFieldsTab* customFieldsTab;
    CParsedEdit* bathroomsEdit;
    QLineEdit* balconiesEdit;
    CFunctionHyperlink* tenantLink;
    CFunctionHyperlink* featuresLink;
    CWndHyperlink* addressLink;
    CParsedEdit* areaEdit;
    CDBCBox<UNIT_STYLE>* styleBox;
    QTabWidget* featureTabs;
    QComboBox* areaTypeBox;
    QComboBox* facingBox;
    QLabel* tenantName;
    QLabel* balance;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnRunLink(const EXPORTMENU* command);
    void OnFeatureChecked(int id, bool checked, int list);
    void OnAddressClicked();
    void readFeatures();
    void showChecks();
    void showValues();
    void showItems();
    void readControls(APT& unit) const;
    void reloadFeaturesIfOutdated();
    void selectStyle();

    bool m_showing = false;           // ticks set while showing are no user changes
    bool m_featuresOutdated = false;  // the features editor was opened from here
};
