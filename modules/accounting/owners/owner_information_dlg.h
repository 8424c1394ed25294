#pragma once
// The owners of managed properties, picked in the frame's list pane: their
// address and contact data, their management-fee terms, the properties or
// single units they hold with share, fee terms and investment, whether they
// are active, and their bank account for direct deposits. Save stores all of
// it in one transaction (OwnerSave); a failure is told and the form kept.

#include "controls/db_cbox.h"
#include "core/accounting/owner.h"
#include "core/people/bank_info.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "modules/accounting/owners/owner_save.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <array>
#include <map>
#include <vector>

struct ViewClass;
class CCountryList;
class CGridCtrl;
class CParsedEdit;
class CProvince;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class COwnerInformationDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit COwnerInformationDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void OnPropertyChange();
    void OnUnitChange();
    void OnCountryChange();
    void OnAdd();
    void OnRemove();
    void OnSave();
    void OnDelete();
    void OnDeactivateAll();
    void OnBankInfo();
    void OnFindByProperty();
    void OnFoundOwnerPicked();

    // 0 none (form disabled), -1 a new owner, above 0 an owner on file.
    int currentOwner() const { return m_ownerId; }
    const BANKINFO& bank() const { return m_bank; }
    // The rows of the property grid, in order.
    std::vector<OwnerHolding> holdings() const;

    CDBCBox<BUILDING>* findBox;
    QListWidget* foundList;
    QLineEdit* nameEdit;
    QLineEdit* addressEdit;
    QLineEdit* cityEdit;
    CParsedEdit* postalEdit;
    QLabel* provinceLabel;
    CProvince* provinceBox;
    CCountryList* countryBox;
    QLineEdit* emailEdit;
    QLineEdit* websiteEdit;
    std::array<CParsedEdit*, 4> phoneEdits;  // phone, phone 2, phone 3, fax
    std::array<QLabel*, 4> phoneLabels;
    CParsedEdit* feePercentEdit;
    CParsedEdit* fixFeeEdit;
    CParsedEdit* feeMinEdit;
    QCheckBox* activeCheck;
    QPushButton* deactivateButton;
    QPushButton* bankButton;
    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<APT>* unitBox;
    CParsedEdit* ownedEdit;
    CParsedEdit* investmentEdit;
    CParsedEdit* rowFeePercentEdit;
    CParsedEdit* rowFixedEdit;
    CParsedEdit* rowMinEdit;
    QPushButton* addButton;
    QPushButton* removeButton;
    CGridCtrl* grid;
    QPushButton* saveButton;
    QPushButton* deleteButton;

private:
    void load();
    void enableForm(bool on);
    void askForListPane();
    void relabelPhones();
    // A holding's row; `cells` are the texts of "%" to "Equity".
    void addGridRow(const QString& label, const OwnerHolding& holding, const QStringList& cells);

    DBPERM* m_db = nullptr;
    int m_ownerId = 0;
    bool m_busy = false;
    std::map<int, OWNER> m_owners;
    std::map<int, double> m_freeShares;  // by property: 100 less what other owners hold
    // Each grid row's holding as it was loaded or added, by the serial its
    // "% Fee" cell carries: the cells show it rounded.
    std::map<qintptr, OwnerHolding> m_heldRows;
    qintptr m_lastHeldRow = 0;
    BANKINFO m_bank;
    // The bank password the owner's row on file was opened under, when it was
    // stored enciphered (a direct payment's page stores it so): Save
    // enciphers it again. Empty for a row kept as typed.
    QString m_bankSealedUnder;
};
