#pragma once
// The names of the properties' 28 custom accounts, shared by every company,
// and which of them each company shows (at most 16). Names are written with
// the other pages; a visibility tick is written when it is clicked. Account
// 5 is reserved: it takes no name and is never shown.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "modules/accounting/setup/rename_tab_parent.h"

#include <array>

class QCheckBox;
class QLineEdit;

class CRenameTab1 : public CRenameTabParent {
    Q_OBJECT

public:
    static constexpr int kAccounts = 28;
    static constexpr int kMostVisible = 16;

    explicit CRenameTab1(QWidget* parent = nullptr);

    bool Save(ht::TransactionScope& scope) override;
    void Load(DBPERM* session) override;

    // Account n (1 to 28) is entry n - 1.
    std::array<QLineEdit*, kAccounts> nameEdits{};
    std::array<QCheckBox*, kAccounts> visibleChecks{};
    CDBCBox<COMPANY>* companyBox = nullptr;

private:
    void ShowCompanyVisibility();
    void OnVisibleClicked(int index);
    void OnNameChanged(int index);
};
