#pragma once
// The transaction window: one occupied unit of a property at a time, its
// tenant's figures, occupants, note and ledger, with the New Transaction
// button and the unit list in the frame's list pane. The note is saved when
// the user leaves the unit or closes the window.

#include "controls/db_cbox.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "platform/view_interface.h"

#include <QWidget>

struct ViewClass;
class CTenantHistory;
class CTenantPeople;
class CTransactionButton;
class CWndHyperlink;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CTransactionMain : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CTransactionMain(DBPERM* session = nullptr, int propertyId = 0, int unitId = 0,
                              QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void OnPropertyChanged();
    void OnUnitChanged();
    // Opens the editor for a new transaction of code `code` for the current tenant.
    void OnNewTransaction(int code);
    void OnPrintHistory();
    void showBalance(double balance);
    // Writes the note of the current tenant when the user changed it; false when that failed.
    bool SaveTenantNote();

    int propertyId() const { return m_propertyId; }
    int unitId() const { return m_unitId; }
    int tenantId() const { return m_tenantId; }
    int primaryOccupantId() const { return m_primaryId; }

    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<APT>* unitBox;
    CTransactionButton* newButton;
    QCheckBox* advanceCheck;
    CTenantPeople* occupants;
    QPlainTextEdit* noteEdit;
    CTenantHistory* ledger;
    CWndHyperlink* historyLink;
    QPushButton* closeButton;
    // The figures: balance, extra, parking, rent, increase month, start date, LMR/SD credit, total, parking spots.
    QLabel* balanceField;
    QLabel* extraField;
    QLabel* parkingField;
    QLabel* rentField;
    QLabel* increaseField;
    QLabel* startField;
    QLabel* creditField;
    QLabel* totalField;
    QLabel* spotsField;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void askForListPane();
    void clearNote();

    DBPERM* m_db = nullptr;
    int m_propertyId = 0;
    int m_unitId = 0;
    int m_tenantId = 0;
    int m_primaryId = 0;
    QString m_loadedNote;
    bool m_viewLock = false;
};
