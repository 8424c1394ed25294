#pragma once
// The find view: units with their tenancies and people, and the vendors of the
// current company, that hold every word typed (each word in any searched
// field), optionally only vacant or only occupied units; a right click on a
// match opens its unit, property, tenant, occupant or vendor.

#include "platform/view_interface.h"

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class CDBList;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

// One match of the list.
struct FindResultItem {
    long aptId = 0;       // the vendor's id on a vendor row
    long buildingId = 0;  // 0 on a vendor row
    long tenantId = 0;
    long personId = 0;
    bool nowLiving = false;
    bool movedIn = false;
};

class CFindDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static constexpr int kViewBuilding = 1024;
    static constexpr int kViewUnit = 1025;
    static constexpr int kViewTenant = 1026;
    static constexpr int kViewOccupant = 1027;
    static constexpr int kViewVendor = 1028;

    explicit CFindDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    bool OnCommand(int id) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }

    void OnFind();
    void ClearResults();
    // The commands the selected match offers to the user's rights; none without a match.
    void buildContextMenu(QMenu& menu) const;
    const std::vector<FindResultItem>& results() const { return m_results; }

    QLineEdit* searchEdit;
    QCheckBox* vacantCheck;  // partly checked: every unit
    CDBList* bedroomList;  // a plain list, "[Any]" last
    QTreeWidget* resultList;
    QPushButton* findButton;
    QPushButton* cancelButton;

private:
    const FindResultItem* selectedResult() const;
    // Each column as wide as its header and its rows.
    void fitColumns();
    void OnResultRightClick();
    void OnCancel();

    DBPERM* m_db = nullptr;
    bool m_viewLock = false;
    std::vector<FindResultItem> m_results;  // by row
};
