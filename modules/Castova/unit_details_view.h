#pragma once
// The unit details view: named descriptions of unit types, each with a
// formatted description, six building and six unit pictures, the features it
// offers, the units it applies to and its property (or all). The records are
// picked in the main frame's list pane; the frame's Save and Delete act on the
// record shown.

#include "controls/db_cbox.h"
#include "core/property/building.h"
#include "core/property/unit_details.h"
#include "core/property/unit_style.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

class CCustomFieldsTab;
class CGridCtrl;
class CHtmlEditCtrlEx;
class CPictureCtrl;
class CUnitFeaturesTab;
class CWndHyperlink;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

class CUnitDetailsView : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static constexpr int kSaveCommand = 57603;
    static constexpr int kDeleteCommand = 32783;
    static constexpr int kRemovePicture = 38001;
    static constexpr int kChangePicture = 38010;
    static constexpr int kViewPicture = 38011;

    explicit CUnitDetailsView(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    bool OnCommand(int id) override;
    bool isCommandEnabled(int id) const override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    // The picture box of `kind` (0 building, 1 unit) and position was clicked.
    void selectPictureBox(int kind, int position);
    // The commands the clicked box offers.
    void buildPictureMenu(QMenu& menu) const;
    void OnPictureCommand(int id);

    const UNITDETAILS& current() const { return m_current; }

    QLineEdit* nameEdit;
    QPushButton* copyButton;
    CDBCBox<BUILDING>* buildingBox;
    QCheckBox* allBuildingsCheck;
    CPictureCtrl* pictureBoxes[2][6];
    QTabWidget* tabs;
    CUnitFeaturesTab* featuresTab;
    CCustomFieldsTab* customFieldsTab;
    CHtmlEditCtrlEx* description;
    QComboBox* styleBox;
    CGridCtrl* unitsGrid;
    CWndHyperlink* selectAll;
    CWndHyperlink* selectNone;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReloadUnits();
    void ShowRecord();
    void ShowPictures();
    void OnFeatureChanged(int id, bool checked, int list);
    void OnUnitChecked(int row);
    void checkAllUnits(bool checked);
    void Save();
    void Delete();
    void showAddNew();
    void askForListPane();
    std::vector<CUnitDetailsItem::Picture>& picturesOf(int kind);

    DBPERM* m_db = nullptr;
    int m_buildingId = 0;
    UNITDETAILS m_current;
    int m_selected = -1;
    std::map<int, UNITDETAILS> m_records;
    std::map<int, UNIT_STYLE> m_styles;
    std::map<int, APT> m_units;
    bool m_ready = true;
    bool m_showing = false;  // ticks set while showing are no user changes
    int m_clickedKind = -1;
    int m_clickedPosition = -1;
};
