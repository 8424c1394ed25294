/*
 * Lets the user sort a company's GL accounts into four tax categories and writes the result back
 * as a whole. m_types, from account ID to category, is the state that gets saved; the four grids
 * mirror it, so AddAccount and RemoveAccount change both together. Opening the dialog feeds the
 * stored rows through AddAccount, the same path the Add buttons take. Nothing reaches the database
 * until OK, which deletes the stored rows of company 0 and of the company read at opening, then
 * inserts m_types in their place.
 */
#include "modules/accounting/setup/gst_types_dlg.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_url_cell.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Indexed by the category number stored in gst_types.type, so the order is tied to the data:
// moving an entry would relabel existing classifications.
const char* const kGstCategoryNames[CGSTTypes::kCategories] = {"Income Accounts", "Tax Collected/Paid", "Tax Paid",
                                                               "Tax Collected"};

}  // namespace

CGSTTypes::CGSTTypes(DBPERM* db, QWidget* parent) : ht::Dialog(parent), m_db(db)
{
    setWindowTitle(tr("Tax Types"));
    setObjectName(QStringLiteral("CGSTTypes"));
    auto* categories = new QGridLayout;
    for (int category = 0; category < kCategories; ++category) {
        auto* group = new QGroupBox(tr(kGstCategoryNames[category]), this);
        accountBoxes[size_t(category)] = new CDBCBox<CHARTOFACCOUNTS>(group);
        addButtons[size_t(category)] = new QPushButton(tr("Add"), group);
        grids[size_t(category)] = new CGridCtrl(group);
        setUpGrid(grids[size_t(category)]);
        auto* layout = new QGridLayout(group);
        layout->addWidget(accountBoxes[size_t(category)], 0, 0);
        layout->addWidget(addButtons[size_t(category)], 0, 1);
        layout->addWidget(grids[size_t(category)], 1, 0, 1, 2);
        layout->setColumnStretch(0, 1);
        // Two by two: categories 0 and 1 share the upper row, 2 and 3 the lower one.
        categories->addWidget(group, category / 2, category % 2);
        // The category is captured by value, as the loop variable is gone by the time a button is
        // clicked.
        connect(addButtons[size_t(category)], &QPushButton::clicked, this, [this, category] { OnAdd(category); });
        connect(grids[size_t(category)], &CGridCtrl::cellMessage, this,
                [this](int message, qintptr account, qintptr, qintptr* result) {
                    // Other messages leave the result untouched. The account arrives by ID and not
                    // by row, since row numbers shift as rows are deleted.
                    if (message != kRemoveMessage)
                        return;
                    RemoveAccount(int(account));
                    *result = 1;
                });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(categories);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Leaves the grid with its heading row alone; accounts follow from row 1 on, which RemoveAccount's
// search relies on.
void CGSTTypes::setUpGrid(CGridCtrl* grid)
{
    grid->SetColumnCount(2);
    grid->SetFixedRowCount(1);
    grid->SetRowCount(1);
    grid->SetItemText(0, 0, tr("Account"));
    grid->SetItemText(0, 1, tr("Remove"));
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->SetEditable(false);
    grid->setShowGrid(false);
}

bool CGSTTypes::OnInitDialog()
{
    // Read once: the load below and the delete in OnOK use this same value, so they cover the same
    // accounts even if the session's current company changes meanwhile.
    m_company = GetCurrentCompany(m_db);
    std::map<QString, QString> restrictions{{QStringLiteral("companyid"), QString::number(m_company)}};
    for (CDBCBox<CHARTOFACCOUNTS>* box : accountBoxes)
        box->SetData(m_db, restrictions, true);
    if (m_db) {
        CResultSet result = m_db->MakeResultSet(
            ht::sql("SELECT type, accountnumber, id FROM chartofaccounts c, gst_types g WHERE companyid IN (0, ?) "
                    "AND c.id = chartid",
                    m_company));
        // An account that comes up twice meets AddAccount's refusal here as well, so the first
        // category read stands.
        while (CRow row = result.GetNextRow()) {
            CHARTOFACCOUNTS account;
            account.ID = row("id").intVal();
            account.AccountNumber = row("accountnumber").str();
            AddAccount(account, row("type").intVal());
        }
    }
    return ht::Dialog::OnInitDialog();
}

void CGSTTypes::AddAccount(const CHARTOFACCOUNTS& account, int category)
{
    // Holds for the same category again, and for an account kept under a category without a list.
    // To move an account, its row has to be removed first.
    if (m_types.count(account.ID)) {
        ht::PromptService::show(tr("You cannot assign a GL account to two separate categories."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    m_types[account.ID] = category;
    // A stored type such as 5 stops here: no grid shows it, but it is in m_types, so OnOK puts it
    // back after its delete. The check also keeps the index into grids in range.
    if (category < 0 || category >= kCategories)
        return;
    CGridCtrl* grid = grids[size_t(category)];
    const int row = grid->InsertRow(QString());
    grid->SetItemText(row, 0, account.AccountNumber);
    // Both cells carry the account ID: this one for RemoveAccount's search, the one in column 1
    // for the link's message.
    grid->SetItemData(row, 0, account.ID);
    grid->SetItemText(row, 1, tr("Remove"));
    grid->SetItemData(row, 1, account.ID);
    grid->SetCellType(row, 1, CGridURLCell::Class());
    CGridURLCell::SetMessage(grid, row, 1, kRemoveMessage);
    grid->AutoSizeColumns();
    grid->Refresh();
}

// Finds the category through m_types, so the caller needs the account alone; an unknown account
// changes nothing.
void CGSTTypes::RemoveAccount(int accountId)
{
    const auto found = m_types.find(accountId);
    if (found == m_types.end())
        return;
    const int category = found->second;
    m_types.erase(found);
    if (category < 0 || category >= kCategories)
        return;
    CGridCtrl* grid = grids[size_t(category)];
    for (int row = 1; row < grid->GetRowCount(); ++row)
        if (int(grid->GetItemData(row, 0)) == accountId) {
            // An account has one row at most, so the search ends here and does not go on over
            // shifted row numbers.
            grid->DeleteRow(row);
            break;
        }
    grid->Refresh();
}

void CGSTTypes::OnAdd(int category)
{
    // The cast gives null when there is no current record, and Add then does nothing.
    if (const CHARTOFACCOUNTS* account =
            dynamic_cast<const CHARTOFACCOUNTS*>(accountBoxes[size_t(category)]->GetCurData()))
        AddAccount(*account, category);
}

void CGSTTypes::OnOK()
{
    bool saved = false;
    if (m_db) {
        ht::TransactionScope scope(*m_db);
        // Rows are matched to a company through their account, so other companies' classifications
        // stay. The delete shares its transaction with the insert; otherwise a failed insert would
        // lose the old rows.
        scope.run(ht::sql("DELETE g FROM gst_types g, chartofaccounts c WHERE g.chartid = c.id AND c.companyid IN "
                          "(0, ?)",
                          m_company));
        // With nothing classified the delete alone is the whole save; an INSERT without a tuple
        // would not be valid SQL.
        if (!m_types.empty()) {
            std::vector<ht::SqlFragment> rows;
            // For accounts 12 in category 0 and 15 in category 3 the list becomes (12, 0), (15,
            // 3), in ID order because m_types is sorted.
            for (const auto& [account, category] : m_types)
                rows.push_back(ht::sql("(?, ?)", account, category));
            scope.run(ht::sql("INSERT INTO gst_types (chartid, type) VALUES ?", ht::joined(rows, ", ")));
        }
        saved = scope.commit();
    }
    if (!saved) {
        ht::PromptService::show(tr("The tax types could not be saved."), ht::PromptButtons::Ok, ht::PromptIcon::Error,
                                this);
        return;
    }
    ht::Dialog::OnOK();
}
