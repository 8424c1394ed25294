#pragma once
// "Tenant Bonuses": a tenant's scheduled charge changes in its unit (bonuses
// and one-off charges, scheduled items of type 5 linked to the tenant) for
// the year from the start of this month. New ones are entered through the
// transaction editor of "Transactions"; the ticked ones are deleted together
// in one transaction.

#include "platform/dialog.h"

class CFutureList;
class DBPERM;
class QPushButton;

class CBonusDlg : public ht::Dialog {
    Q_OBJECT

public:
    CBonusDlg(int unitId, int propertyId, int tenantId, DBPERM* session, QWidget* parent);

    void LoadItems();
    // The transaction editor on a new scheduled charge change of the tenant;
    // the list reloads when the user saved it.
    void OnAddBonus();
    // Asks, then deletes every ticked item; when one fails none is deleted.
    void OnDeleteSelected();

    CFutureList* list;
    QPushButton* addButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;

protected:
    bool OnInitDialog() override;

private:
    DBPERM* m_db;
    int m_propertyId;
    int m_unitId;
    int m_tenantId;
};
