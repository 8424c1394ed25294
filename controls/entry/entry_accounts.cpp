/*
 * Reads one company's accounts and jobs from the database and holds the accounts in two forms: by
 * id for lookup, and as a list of ids whose index is the option number in a drop-down. load fills
 * both and clear empties both, so an id found in one is also in the other. Before load, lookups
 * find nothing.
 */
#include "controls/entry/entry_accounts.h"

#include "core/records/db_item_list.h"
#include "core/text/number.h"

#include <QString>
#include <algorithm>

namespace ht::entry {

namespace {

std::map<QString, QString> entryCompanyRestriction(int company)
{
    return {{QStringLiteral("companyid"), CNumber::toString(company, 0)}};
}

}  // namespace

void AccountList::load(DBPERM* session, int company)
{
    // Lets load run again without repeating options; pointers that find returned earlier dangle
    // from here on.
    clear();
    {
        auto restrictions = entryCompanyRestriction(company);
        CDBItemList<CHARTOFACCOUNTS> list(session);
        list.m_Item.SetRestrictions(restrictions);
        for (CHARTOFACCOUNTS& chart : list.GetAll()) {
            m_byId[chart.ID] = chart;
            m_order.push_back(chart.ID);
        }
    }
    CHARTOFACCOUNTS editList;
    editList.ID = kEditListId;
    editList.AccountNumber = QStringLiteral("Edit List");
    editList.name = QStringLiteral("Edit List");
    editList.AccountType = 18;
    m_byId[kEditListId] = editList;
    // Added after the company's accounts: with 12 accounts its option is 12, and with none the
    // list still holds this entry.
    m_order.push_back(kEditListId);
}

void AccountList::clear()
{
    m_byId.clear();
    m_order.clear();
}

const CHARTOFACCOUNTS* AccountList::find(int id) const
{
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : &found->second;
}

int AccountList::position(int id) const
{
    if (!find(id))
        return -1;
    // The index also fits inOrder, since both follow m_order.
    const auto found = std::find(m_order.begin(), m_order.end(), id);
    return found == m_order.end() ? -1 : int(found - m_order.begin());
}

std::vector<CHARTOFACCOUNTS> AccountList::inOrder() const
{
    std::vector<CHARTOFACCOUNTS> accounts;
    for (int id : m_order)
        accounts.push_back(m_byId.at(id));
    return accounts;
}

std::vector<JOBS> companyJobs(DBPERM* session, int company)
{
    auto restrictions = entryCompanyRestriction(company);
    CDBItemList<JOBS> list(session);
    list.m_Item.SetRestrictions(restrictions);
    return list.GetAll();
}

}  // namespace ht::entry
