#pragma once
// The inventory view: the items of the chosen company and those of all
// companies in the frame's list pane under "<Add New...>", edited one at a
// time. "Add/Remove" prepares a stock change that the next save books with
// the item; showing another item drops it. A second item of the same name is
// refused, and so is deleting an item that the ledger uses.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/company.h"
#include "core/property/inventory.h"
#include "platform/ole_date_time.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

struct ViewClass;
class CParsedEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CInventoryDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CInventoryDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void OnSave();
    void OnDelete();
    void OnAddRemove();
    void OnCompanyChanged();
    // The account is kept for shared items only where the accounts are shared too.
    void OnAllCompanies();
    void ShowItem();

    int currentItem() const { return m_current; }
    int pendingChange() const { return m_pending; }

    CDBCBox<COMPANY> companyCombo;
    CDBCBox<CHARTOFACCOUNTS> accountCombo;
    CParsedEdit* quantityEdit;
    CParsedEdit* priceEdit;
    QCheckBox* taxableCheck;
    QLineEdit* nameEdit;
    QPushButton* deleteButton;
    QCheckBox* allCompaniesCheck;
    QLineEdit* onHandEdit;
    QLineEdit* onOrderEdit;
    QPushButton* saveButton;
    QPushButton* addRemoveButton;

private:
    void askForListPane();
    void enableItemFields(bool on);
    void enableSave();

    DBPERM* m_db = nullptr;  // not owned; set by the session hint
    int m_pending = 0;       // stock change waiting for the save; negative removes
    COleDateTime m_adjustmentDate;
    int m_adjustmentCompany = -1;
    INVENTORIES m_item;
    std::map<int, INVENTORIES> m_items;  // every item listed since the view opened
    int m_current = 0;                   // 0 none, -1 a new item, else the item's id
};
