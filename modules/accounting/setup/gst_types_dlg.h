#pragma once
// "Tax Types": which accounts of the current company (and of company 0) take
// part in the GST/HST calculation: income accounts whose sales are taxable,
// and the accounts of tax collected and paid, tax paid, tax collected. An
// account has one category at most. OK replaces the classification of those
// accounts in one transaction; a failure is told and the dialog stays.
// Categories this dialog has no list for (above 3) are kept as they were read.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "platform/dialog.h"

#include <array>
#include <map>

class CGridCtrl;
class DBPERM;
class QPushButton;

class CGSTTypes : public ht::Dialog {
    Q_OBJECT

public:
    static constexpr int kCategories = 4;
    // A "Remove" link's message; its item data is the account's ID.
    static constexpr int kRemoveMessage = 1034;

    CGSTTypes(DBPERM* db, QWidget* parent = nullptr);

    // Classifies the account under `category` and lists it there (no list
    // for a category outside 0 to 3); refused, told, for an account that is
    // classified already.
    void AddAccount(const CHARTOFACCOUNTS& account, int category);
    // Drops the account's classification and its row.
    void RemoveAccount(int accountId);

    const std::map<int, int>& classification() const { return m_types; }

    std::array<CDBCBox<CHARTOFACCOUNTS>*, kCategories> accountBoxes;
    std::array<QPushButton*, kCategories> addButtons;
    std::array<CGridCtrl*, kCategories> grids;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void setUpGrid(CGridCtrl* grid);
    void OnAdd(int category);

    DBPERM* m_db;
    int m_company = 0;
    std::map<int, int> m_types;  // account ID -> category
};
