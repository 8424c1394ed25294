/*
 * Edits the shared names of the custom accounts and the ticks that show them in a chosen company.
 * The two are saved by different routes: names wait for Save and the view's transaction, while a
 * tick is written at once by OnVisibleClicked in a transaction of its own. Load fills the names
 * first and the ticks last, because OnNameChanged clears the tick of an account without a name.
 * Three numberings meet here: the array entry, the label record and the field name, converted by
 * the two helpers below.
 */
#include "modules/accounting/setup/rename_tab1.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Account 5 is reserved; its label record (4) is never used, so the labels
// of accounts 5 to 28 are records 5 to 28 and those of 1 to 4 are 0 to 3.
constexpr int kRenameReserved = 4;  // entry of account 5, and the unused label record

// Entry 3 (account 4) gives record 3, entry 4 (account 5) gives record 5 and entry 27 (account 28)
// gives record 28; record 4 is skipped.
int renameRecordOf(int index) { return index < kRenameReserved ? index : index + 1; }

// Follows the account number, not the label record: entry 0 is "custom1" though its label is
// record 0.
QString renameFieldName(int index) { return QStringLiteral("custom%1").arg(index + 1); }

}  // namespace

CRenameTab1::CRenameTab1(QWidget* parent) : CRenameTabParent(parent)
{
    companyBox = new CDBCBox<COMPANY>(this);
    auto* grid = new QGridLayout;
    // Two columns of fourteen accounts.
    constexpr int rows = kAccounts / 2;
    for (int i = 0; i < kAccounts; ++i) {
        const int row = i % rows;
        // Each account takes three grid columns: caption, name and tick. Entry 13 sits at row 13,
        // column 0; entry 14 starts the second half at row 0, column 3.
        const int column = (i / rows) * 3;
        nameEdits[size_t(i)] = new QLineEdit(this);
        nameEdits[size_t(i)]->setMaxLength(50);
        visibleChecks[size_t(i)] = new QCheckBox(tr("Visible"), this);
        grid->addWidget(new QLabel(tr("Field %1").arg(i + 1), this), row, column);
        grid->addWidget(nameEdits[size_t(i)], row, column + 1);
        grid->addWidget(visibleChecks[size_t(i)], row, column + 2);
        // textChanged also fires when code sets the text, so loading a name updates its box too.
        // clicked, used for the tick, fires for the user alone, so ticks set by code write
        // nothing.
        connect(nameEdits[size_t(i)], &QLineEdit::textChanged, this, [this, i] { OnNameChanged(i); });
        connect(visibleChecks[size_t(i)], &QCheckBox::clicked, this, [this, i] { OnVisibleClicked(i); });
    }
    auto* company = new QHBoxLayout;
    company->addWidget(new QLabel(tr("Visible in Company"), this));
    company->addWidget(companyBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Type in field names for each custom GL account."), this));
    layout->addLayout(company);
    layout->addLayout(grid);
    layout->addStretch();
    connect(companyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            ShowCompanyVisibility();
    });
    nameEdits[kRenameReserved]->setEnabled(false);
    visibleChecks[kRenameReserved]->setEnabled(false);
}

void CRenameTab1::Load(DBPERM* session)
{
    m_db = session;
    if (!m_db)
        return;
    std::map<QString, QString> all;
    companyBox->SetData(m_db, all, true);
    companyBox->SetCurSelData(GetCurrentCompany(m_db), 0);
    // Accounts without a label row would otherwise keep the text of an earlier load.
    for (QLineEdit* edit : nameEdits)
        edit->clear();
    CResultSet result = m_db->MakeResultSet(
        ht::sql("SELECT id, label, recordid FROM labels WHERE recordtype = 0 AND recordid != ?", kRenameReserved));
    while (CRow row = result.GetNextRow()) {
        const int record = row("recordid").intVal();
        // Reverses renameRecordOf: record 3 stays entry 3, record 6 becomes entry 5. Record 5
        // becomes the reserved entry 4, which the next check drops.
        const int index = record > kRenameReserved ? record - 1 : record;
        if (index >= 0 && index < kAccounts && index != kRenameReserved) {
            nameEdits[size_t(index)]->setText(row("label").str());
            // A stored name, empty too, decides its box; an account with no
            // row keeps its box as it is.
            OnNameChanged(index);
        }
    }
    // The loop skips the reserved entry, so its box is disabled and cleared here.
    OnNameChanged(kRenameReserved);
    // Has to follow the names: run earlier, its ticks could be cleared again by OnNameChanged.
    ShowCompanyVisibility();
}

void CRenameTab1::ShowCompanyVisibility()
{
    const int company = companyBox->GetData();
    if (!m_db || company < 0)
        return;
    // An account for which the company has no row ends up unticked and shown, so everything is
    // reset before the rows are applied.
    for (QCheckBox* check : visibleChecks) {
        check->setChecked(false);
        check->show();
    }
    CResultSet result = m_db->MakeResultSet(
        ht::sql("SELECT field_name, visible, can_hide FROM visible_fields WHERE recordtype = 1 AND companyid = ?",
                company));
    while (CRow row = result.GetNextRow()) {
        for (int i = 0; i < kAccounts; ++i) {
            if (row("field_name").str() != renameFieldName(i))
                continue;
            QCheckBox* check = visibleChecks[size_t(i)];
            // Hiding the box does not clear it: a field that cannot be hidden may still be ticked
            // below and then counts towards the limit.
            if (row("can_hide").intVal() == 0)
                check->hide();
            // The tick shows the company's row, a nameless account's too: it
            // counts against the sixteen until a save clears it.
            if (row("visible").intVal() == 1 && i != kRenameReserved)
                check->setChecked(true);
        }
    }
}

// Changes only the controls; the stored visibility of an account left nameless is cleared by Save.
void CRenameTab1::OnNameChanged(int index)
{
    QCheckBox* check = visibleChecks[size_t(index)];
    const bool named = !nameEdits[size_t(index)]->text().isEmpty();
    check->setEnabled(named && index != kRenameReserved);
    if (!named)
        check->setChecked(false);
}

void CRenameTab1::OnVisibleClicked(int index)
{
    QCheckBox* check = visibleChecks[size_t(index)];
    const int company = companyBox->GetData();
    if (!m_db || company < 0)
        return;
    if (check->isChecked()) {
        int ticked = 0;
        // The click has already changed the box, so the count includes it: with 16 ticked before,
        // it comes to 17 and the new tick is taken back. Unticking needs no count.
        for (const QCheckBox* box : visibleChecks)
            ticked += box->isChecked() ? 1 : 0;
        if (ticked > kMostVisible) {
            ht::PromptService::show(tr("Only 16 fields can be visible at any time."), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            check->setChecked(false);
            return;
        }
    }
    // The row keeps its place (pos) in the company's lists.
    ht::TransactionScope scope(*m_db);
    // Covers a company with no row for this field yet; an existing row has just its two flags
    // updated.
    scope.run(ht::sql("INSERT INTO visible_fields (companyid, visible, can_hide, field_name, recordtype) VALUES (?, ?, "
                      "1, ?, 1) ON DUPLICATE KEY UPDATE visible = VALUES(visible), can_hide = 1",
                      company, check->isChecked() ? 1 : 0, renameFieldName(index)));
    if (!scope.commit()) {
        // Puts the box back to the stored state. setChecked does not emit clicked, so this starts
        // no second write.
        check->setChecked(!check->isChecked());
        ht::PromptService::show(tr("The field's visibility could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
    }
}

// Names are shared by every company: an account left without a name is
// hidden everywhere. The reserved account is written empty and hidden.
bool CRenameTab1::Save(ht::TransactionScope& scope)
{
    for (int i = 0; i < kAccounts; ++i) {
        const QString name = i == kRenameReserved ? QString() : nameEdits[size_t(i)]->text();
        scope.run(ht::sql("INSERT INTO labels (recordtype, recordid, label) VALUES (0, ?, ?) ON DUPLICATE KEY UPDATE "
                          "label = VALUES(label)",
                          renameRecordOf(i), name));
        // No company in the condition, so the account is hidden in every company. Accounts with a
        // name keep the visibility each company chose.
        if (name.isEmpty())
            scope.run(ht::sql("UPDATE visible_fields SET visible = 0 WHERE recordtype = 1 AND field_name = ?",
                              renameFieldName(i)));
    }
    return scope.ok();
}
