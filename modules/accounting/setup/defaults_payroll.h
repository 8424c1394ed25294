#pragma once
// The "Payroll" tab of the company default accounts: twelve account boxes for
// the company's payroll postings (salary, hourly and overtime pay, the EI,
// CPP, RRSP, union-dues and income-tax clearing accounts, WCB and the
// employer's EI and CPP expense). It shows and collects; the view loads the
// company's accounts into it and writes them.

#include "modules/accounting/setup/account_box_rows.h"

#include <QString>
#include <QWidget>

#include <map>

class COMPANY;

class CDefaultsPayroll : public QWidget {
    Q_OBJECT

public:
    // With a session the page offers the current company's accounts; the view
    // builds it with none and gives it its own company when it opens.
    explicit CDefaultsPayroll(DBPERM* db = nullptr, QWidget* parent = nullptr);

    // The session and the company whose accounts the boxes offer.
    void SetSession(DBPERM* db, int companyId);
    // Fills the boxes and selects the accounts of m_payrollAccounts.
    void OnInitDialog();
    // Puts each box's selected account into the company's account map; a box
    // without a selection leaves its key as it was.
    void GetAccounts(COMPANY& company);
    // The account each box selected, 0 where none is selected.
    std::map<QString, int> selectedAccounts();

    // The payroll keys of the company's account map, in the page's order.
    static const QStringList& payrollKeys();

    // Account map key -> account ID (0 none), set by the view before loading.
    std::map<QString, int> m_payrollAccounts;

    accounting::AccountBoxRows boxes;

private:
    DBPERM* m_db = nullptr;
    std::map<QString, QString> m_restrictions;
};
