#pragma once
// "Lease Expirations": the current tenants whose lease has expired or ends
// within a number of days, of one property or of all the user may see. A
// double click opens the tenant's file; the leases of the ticked tenants are
// removed (dates and lease note cleared) together in one transaction.

#include "controls/db_cbox.h"
#include "controls/modeless_dialog.h"
#include "core/property/building.h"

#include <QBasicTimer>

class CGridCtrl;
class CWndHyperlink;
class DBPERM;
class QLineEdit;
class QPushButton;

class CExpiredLeases : public CModelessDialog {
    Q_OBJECT

public:
    // The days edit's timer: the list follows the days a second after the last key.
    static constexpr int kDaysTimerId = 1024;

    CExpiredLeases(DBPERM* session, QWidget* parent, int propertyId);

    void Refresh();
    void OnPropertyChange();
    void OnDaysChange();
    // Opens the file of the tenant of `row` (its unit's current tenancy).
    void OnGridDoubleClick(int row);
    void OnSelectAll();
    void OnSelectNone();
    void OnRemoveLeases();

    int propertyId() const { return m_propertyId; }

    CGridCtrl* grid;
    CDBCBox<BUILDING>* propertyBox;
    QLineEdit* daysEdit;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    QPushButton* removeButton;

protected:
    bool OnInitDialog() override;
    void timerEvent(QTimerEvent* event) override;

private:
    void tickAll(bool ticked);

    DBPERM* m_db;
    int m_propertyId;  // -1: every property
    QBasicTimer m_daysTimer;
};
