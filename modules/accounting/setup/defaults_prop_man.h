#pragma once
// The "Prop. Management" tab of the company default accounts: the accounts
// that rent transactions and property postings take for the company's
// properties, and up to sixteen custom accounts that the company shows, each
// under the office's label for it. It shows the company's account map and
// collects the user's choices back into one; the view writes them.

#include "modules/accounting/setup/account_box_rows.h"

#include <QString>
#include <QWidget>

#include <map>

class COMPANY;

class CDefaultsPropMan : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCustomBoxes = 16;

    // With a session the page shows the current company's accounts; the view
    // builds it with none and restricts it to its own company when it opens.
    explicit CDefaultsPropMan(DBPERM* db = nullptr, QWidget* parent = nullptr);

    // The session and the company whose accounts and custom fields the page
    // shows: the view's company, which is the current one when it opens. The
    // view saves the page's choices into its own company, so the page never
    // reads the session's current company, which can differ from the frame's
    // (a pick whose write failed, a reconnect that read another client's pick).
    void RestrictToCurrentCompany(DBPERM* db, int companyId);
    // Fills the boxes, binds the custom boxes and selects the accounts of m_accounts.
    void OnInitDialog();
    // Binds the company's visible custom accounts to custom boxes in account
    // order and shows each under its label; the other custom boxes are hidden.
    void LoadCustomAccountFields();
    // Rebuilds m_accounts from the selections and copies it into the
    // company's account map. A named box without a selection leaves its key
    // out (the company keeps its account); "Prepaid Rents", "NSF Charges" and
    // the custom boxes give 0 then.
    void GetAccounts(COMPANY& company);

    // Account map key -> account ID (0 none): the company's whole map, set by
    // the view before loading.
    std::map<QString, int> m_accounts;
    // Custom key ("prop_custom" + account) -> the box it is bound to.
    std::map<QString, CDBCBox<CHARTOFACCOUNTS>*> m_customBoxes;

    accounting::AccountBoxRows namedBoxes;
    // In binding order, each with its label.
    accounting::AccountBoxRows customBoxes;

private:
    DBPERM* m_db = nullptr;
    int m_companyId = 0;
    std::map<QString, QString> m_restrictions;
};
