#pragma once
// The default accounts of one accounting company: bank, accounts payable,
// income, GST/HST paid, AP bank and the default property on the form, the
// property-management accounts and the payroll accounts on two tabs.
//
// Save stores them as the company's own accounts (and in its properties that
// follow the company), or, with "Use Defaults" ticked, makes the company
// follow the office-wide defaults. "Set as Default" makes the shown accounts
// the office-wide defaults and hands them at once to every company that
// follows them. Each is one transaction; a failure is told and the view stays.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/company.h"
#include "core/property/building.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

struct ViewClass;
class CDefaultsPayroll;
class CDefaultsPropMan;
class CWndHyperlink;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

class CCompDefaultsDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;
    static constexpr int kSaveCommand = 1;

    explicit CCompDefaultsDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    bool OnCommand(int id) override;
    bool isCommandEnabled(int id) const override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }

    void OnSave();
    void OnSetAsDefault();
    // Greys the four company boxes and both tabs while the company follows
    // the defaults; the default property and the AP bank account stay usable.
    void OnUseDefaults();
    void OnRenameFields();

    const COMPANY& company() const { return m_company; }

    QLabel* companyName;
    CDBCBox<CHARTOFACCOUNTS>* bankBox;
    CDBCBox<CHARTOFACCOUNTS>* apBox;
    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<CHARTOFACCOUNTS>* incomeBox;
    CDBCBox<CHARTOFACCOUNTS>* gstPaidBox;
    CDBCBox<CHARTOFACCOUNTS>* bankApBox;
    QTabWidget* tabs;
    CDefaultsPropMan* propMan;
    CDefaultsPayroll* payroll;
    QPushButton* saveButton;
    CWndHyperlink* renameLink;
    QCheckBox* useDefaultsCheck;
    QPushButton* setDefaultButton;

protected:
    bool event(QEvent* event) override;

    // Reads the property and account lists again (accounts added since the
    // view opened), keeping every choice shown, saved or not.
    void refreshLists();

private:
    void load();
    void fillPropertyBox();
    // The focus came back to the view: custom rows renamed meanwhile are shown.
    void onFocusGained();
    // The five accounts chosen on the form, by their key; a box without a selection is left out.
    std::map<QString, int> formAccounts();

    DBPERM* m_db = nullptr;
    std::map<QString, QString> m_restrictions;
    COMPANY m_company;
    bool m_viewLock = false;
    bool m_reloadCustomLabels = false;
    // The company and its accounts were read; accounts that were not would be
    // written back as none, over the company's and its properties' own.
    bool m_readWhole = false;
};
