#pragma once
// The property editor's first page: pick a property or "<Add New...>" with
// its name; delete or deactivate the picked one, bring a deactivated one back.

#include "controls/db_cbox.h"
#include "core/property/building.h"

#include <QWidget>
#include <functional>

class DBPERM;
class QLabel;
class QLineEdit;
class QPushButton;
class CWndHyperlink;

class CNewBuilding1 : public QWidget {
    Q_OBJECT

public:
    explicit CNewBuilding1(QWidget* parent = nullptr);

    // Reloads the active properties and re-selects the page's property.
    void FillPropertyList();
    // Called when the page becomes the current one.
    void OnSetActive();
    // Whether the name edit is open: "<Add New...>" is chosen.
    bool addingNew() const;

    DBPERM* m_pDB = nullptr;  // not owned
    int propertyId = 0;       // -1 while "<Add New...>" is chosen
    int newProperty = 0;      // 1 after the pages were cleared for a new property
    QString title;            // "Property Information - " and the name
    // Switches the sheet's Next on or off.
    std::function<void(bool)> enableNext;

    CDBCBox<BUILDING>* propertyList = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QPushButton* deleteButton = nullptr;
    CWndHyperlink* reactivateLink = nullptr;
    QLabel* deactivatedLabel = nullptr;
    CDBCBox<BUILDING>* deactivatedList = nullptr;
    QPushButton* reactivateButton = nullptr;

private:
    void selectionChanged();
    void nameChanged();
    void deleteProperty();
    void showDeactivated();
    void reactivate();
};
