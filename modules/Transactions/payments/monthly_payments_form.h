#pragma once
// "Tenant Payments": the tenants of a property, a property group or every
// property with what each owes; the user ticks those who paid, sets the
// date, amount, kind and cheque number of each payment and applies them all
// at once. Under integrated accounting the payments go on one bank deposit
// per company: a deposit chosen from the list, or a new one made from the
// typed number. The dates of the ticked payments are asked about first; the
// new deposits and every payment are then one transaction: a refusal or a
// failure posts nothing, is told after the rollback, and leaves the grid as
// the user typed it. Posted payments leave the grid; the others stay ticked.

#include "controls/db_cbox.h"
#include "core/accounting/bank_deposit.h"
#include "core/property/building.h"
#include "core/property/building_group.h"
#include "platform/ole_date_time.h"
#include "platform/view_interface.h"

#include <QWidget>

class CPayGridCtrl;
class CTGroupBox;
class CWndHyperlink;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
struct ViewClass;

class CRentPaid : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    CRentPaid(DBPERM* session = nullptr, int property = 0, QWidget* parent = nullptr);
    ~CRentPaid() override;

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }

    void OnFilterChanged();
    void OnTransactionSums();
    void OnDefaultDateChanged();
    void OnSelectAll();
    void OnSelectNone();
    void OnNextDepositSlip();
    void OnApplyPayments();
    void OnPrintDepositSlips();

    COleDateTime defaultDate() const { return m_defaultDate; }
    // The company of the listed properties; -1 when they belong to several.
    int company() const { return m_nCompany; }

    DBPERM* m_pDB = nullptr;
    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<BUILDING_GROUP>* groupBox;
    CTGroupBox* filterFrame;
    QPushButton* applyButton;
    QPushButton* closeButton;
    CPayGridCtrl* grid;
    QLabel* sumsText;
    QCheckBox* showAllBox;
    QDateEdit* datePicker;
    QLabel* depositLabel;
    CDBCBox<DEPOSIT>* depositBox;
    QCheckBox* nextSlipBox;
    QLabel* depositTip;
    QCheckBox* addLaterBox;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    CWndHyperlink* printLink;

protected:
    // The calendar of the date picker: a date picked there counts when it closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The deposit whose row the list's text names; 0 when none.
    int selectedDepositId();
    // Reads the deposits of the company and the picker's day again; without
    // `force` the list stays as it is while both are unchanged.
    void reloadDeposits(bool force);

    COleDateTime m_defaultDate;
    int m_nStartProperty = 0;
    int m_nCompany = -1;
    bool m_viewLock = false;
    bool m_bSetDefaultDate = false;
    // The number "Next Deposit Slip" proposed, kept unless another client took it.
    QString m_proposedSlip;
};
