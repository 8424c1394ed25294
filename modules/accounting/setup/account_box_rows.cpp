#include "modules/accounting/setup/account_box_rows.h"

namespace accounting {

void showAccounts(AccountBoxRows& rows, DBPERM* db, std::map<QString, QString>& restrictions,
                  const std::map<QString, int>& accounts)
{
    for (AccountBoxRow& row : rows) {
        // Read each time: the chart of accounts may have grown since the box was filled.
        row.box->SetData(db, restrictions, true);
        const auto held = accounts.find(row.key);
        row.box->SetCurSelData(held == accounts.end() ? 0 : held->second, 0);
    }
}

int chosenAccount(CDBCBox<CHARTOFACCOUNTS>* box)
{
    CDBItem* account = box->GetCurData();
    return account ? account->GetID() : 0;
}

}  // namespace accounting
