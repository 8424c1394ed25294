#pragma once
// The Print Cheques view: the payments of one accounting company (or of all)
// waiting to be printed as cheques, ticked to print; "Print Selected" numbers
// the ticked ones from their bank accounts' counters, marks and files them
// and asks the reports module to print them, then the view closes.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/company.h"
#include "modules/accounting/payables/print_cheques_run.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

struct ViewClass;
class CGridCtrl;
class CParsedEdit;
class CWndHyperlink;
class QCheckBox;
class QLineEdit;
class QPushButton;
namespace ht {
class DateEdit;
}

class CPrintChequeDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    enum Column { NumberColumn, DateColumn, PayeeColumn, AmountColumn };

    explicit CPrintChequeDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    void OnCompanyChange();
    void OnAccountChange();
    void LoadPayments();
    void SetAllTicks(bool ticked);
    // Opens the payment of a row in the payment page, then reads the list again.
    void OpenRow(int row);
    // "Print Selected": prints the ticked rows, then the view closes.
    void PrintSelected();
    // The run the ticked rows and the boxes make.
    accounting::ChequeRun tickedRun();

    int companyId() const { return m_company; }

    CDBCBox<COMPANY>* companyBox;
    CDBCBox<CHARTOFACCOUNTS>* accountBox;
    QCheckBox* fromCheck;
    ht::DateEdit* fromEdit;
    QCheckBox* toCheck;
    ht::DateEdit* toEdit;
    QLineEdit* searchEdit;
    QPushButton* findButton;
    QPushButton* clearButton;
    CGridCtrl* grid;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    QCheckBox* overrideCheck;
    CParsedEdit* startEdit;
    QCheckBox* eftCheck;
    QCheckBox* stubsCheck;
    QPushButton* printButton;

private:
    // Makes this view the owner of the frame's list pane, which it leaves empty.
    void claimListPane();
    void setupGrid();
    void showCounter(const QString& statementText);

    DBPERM* m_db = nullptr;
    int m_company = -1;
    std::map<QString, QString> m_accountRestrictions;
};
