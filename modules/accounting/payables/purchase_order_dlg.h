#pragma once
// "Purchase Orders": what the office has ordered from a vendor, with its
// remit-to and ship-to addresses, number, dates, property and unit, A/P
// account and expense lines. Saving goes through PurchaseOrderStore; the
// lines stay pending until vendor invoices bill them.

#include "core/accounting/chart_of_accounts.h"
#include "core/people/vendor.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "modules/accounting/payables/purchase_order_store.h"
#include "platform/prompt_service.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

class CAccountingGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
template <class T>
class CDBCBox;
namespace ht {
class DateEdit;
}

class CPurchaseOrderDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;
    static constexpr int kNewItem = 57600;
    static constexpr int kOpenItem = 57601;
    static constexpr int kSaveItem = 57603;
    static constexpr int kPrintItem = 57607;
    static constexpr int kDeleteItem = 32783;
    static constexpr int kContextCategory = 35002;

    CPurchaseOrderDlg(DBPERM* session, QWidget* parent, int property, int unit);
    explicit CPurchaseOrderDlg(QWidget* parent = nullptr) : CPurchaseOrderDlg(nullptr, parent, 0, 0) {}

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    bool OnCommand(int id) override;
    bool isCommandEnabled(int id) const override;
    int viewLock() const override { return m_viewLock; }
    // Asks to save an order in progress; 1 keeps the view open.
    int queryClose() override;
    // Fills no list: shows the frame's "Accounting" context, whose commands the view runs.
    int FillList(QTreeWidget* list) override;

    void LoadPurchaseOrder(int id);
    // Checks and writes the form's order; false (told, focus on the field to
    // correct) when nothing was stored. The form keeps its contents.
    bool SavePurchaseOrder();
    void ResetForm();
    void AskToSave();
    void UpdateTotal();
    void OnDelete();
    void OnPrint();
    int currentOrder() const { return m_order; }

    QLabel* companyLabel;
    CDBCBox<VENDOR>* vendorBox;
    QLineEdit* vendorNumberEdit;
    QLineEdit* numberEdit;
    QCheckBox* nextNumberCheck;
    ht::DateEdit* dateEdit;
    ht::DateEdit* goodThruEdit;
    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<APT>* unitBox;
    QComboBox* shipViaBox;
    CDBCBox<CHARTOFACCOUNTS>* apBox;
    QLabel* nameLabel;
    QPlainTextEdit* remitToEdit;
    QPlainTextEdit* shipToEdit;
    QCheckBox* closeCheck;
    CAccountingGrid* grid;
    QLabel* totalLabel;
    QPushButton* saveNewButton;
    QPushButton* saveCloseButton;
    QPushButton* cancelButton;

private:
    void setSession(DBPERM* session);
    int company() const;
    bool hasVendor() const;
    void OnVendorChange();
    void OnVendorNumber();
    void OnPropertyChange();
    void OnUnitChange();
    void OnOK();
    void OnCancel();
    void OnOpen();
    // `defaultAnswer` 0: Enter gives the box's first button.
    int ask(const QString& text, const QString& title, ht::PromptButtons buttons, ht::PromptIcon icon,
            int defaultAnswer);
    void tell(const QString& text);

    DBPERM* m_db = nullptr;
    std::map<QString, QString> m_restrictions;
    int m_order = 0;
    QString m_storedState;  // what the page showed when the order was last opened or saved
    int m_property = 0;
    int m_unit = 0;
    int m_viewLock = 0;
};
