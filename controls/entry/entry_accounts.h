#pragma once
// The chart of accounts and the jobs of one company as the entry grids offer
// them in their drop-downs: the accounts in the list's order with "Edit List"
// last (choosing it opens the chart-of-accounts editor), and a record's
// option among them.

#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/job.h"

#include <map>
#include <vector>

class DBPERM;

namespace ht::entry {

// Id of the account list's last entry, "Edit List".
constexpr int kEditListId = -5;

class AccountList {
public:
    // The company's accounts, then "Edit List".
    void load(DBPERM* session, int company);
    void clear();
    bool empty() const { return m_byId.empty(); }

    // The account with `id`; nullptr when it is not listed.
    const CHARTOFACCOUNTS* find(int id) const;
    // The account's option in the choosers; -1 when it is not listed.
    int position(int id) const;
    // The id at option `position`; the caller checks the range with size().
    int idAt(size_t position) const { return m_order[position]; }
    size_t size() const { return m_order.size(); }
    // Copies of the accounts by option, for chooserOptions.
    std::vector<CHARTOFACCOUNTS> inOrder() const;

private:
    std::map<int, CHARTOFACCOUNTS> m_byId;
    std::vector<int> m_order;  // account ids by option, "Edit List" last
};

// The company's jobs in the list's order.
std::vector<JOBS> companyJobs(DBPERM* session, int company);

// The position of the record with `id` in `records`; -1 when none has it.
template <class T>
int recordPosition(const std::vector<T>& records, int id)
{
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].GetID() == id)
            return int(i);
    return -1;
}

}  // namespace ht::entry
