/*
 * Runs the editor in which one transaction code at a time is chosen, changed, added or deleted.
 * OnInitDialog reads the account labels first, because both account lists and rowOfSlot depend on
 * them, and then loads the codes. Choosing a row sets m_codeId, where 0 stands for a code still to
 * be inserted, and UpdateControls derives from it and from the selected row what may be edited.
 * OnSave and OnDelete each write in a transaction scope and then reload the list, which leaves no
 * row selected.
 */
#include "modules/Transactions/posting/code_editor_dlg.h"

#include "core/accounting/account_labels.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Three radio buttons side by side, numbered 0 to 2 in the group.
QButtonGroup* codeRadioRow(QWidget* owner, QHBoxLayout* row, const QStringList& captions)
{
    auto* group = new QButtonGroup(owner);
    for (int k = 0; k < captions.size(); ++k) {
        auto* button = new QRadioButton(captions[k], owner);
        // The id is the caption's position, and the database value is that id minus one: "Debit"
        // has id 2 and is stored as 1. Reordering the captions would therefore change what gets
        // saved.
        group->addButton(button, k);
        row->addWidget(button);
    }
    row->addStretch();
    return group;
}

}  // namespace

CCodeEditorDlg::CCodeEditorDlg(DBPERM* db, QWidget* parent) : ht::Dialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("CCodeEditorDlg"));
    setWindowTitle(tr("Transaction Codes Editor"));
    m_codeList = new CDBCBox<CODE>(this);
    deleteButton = new QPushButton(tr("Delete"), this);
    nameEdit = new QLineEdit(this);
    auto* directionRow = new QHBoxLayout;
    directionGroup = codeRadioRow(this, directionRow, {tr("Credit"), tr("Not Posted"), tr("Debit")});
    auto* noticeRow = new QHBoxLayout;
    noticeGroup = codeRadioRow(this, noticeRow, {tr("Payment"), tr("Do not include"), tr("Charge")});
    m_creditAccounts = new QComboBox(this);
    m_debitAccounts = new QComboBox(this);
    saveButton = new QPushButton(tr("&Save"), this);
    saveButton->setDefault(true);
    cancelButton = new QPushButton(tr("&Cancel"), this);

    auto* grid = new QGridLayout(this);
    auto* intro = new QLabel(tr("First, select which code you wish to edit. Select \"Add New\" to add a new code."),
                             this);
    intro->setWordWrap(true);
    grid->addWidget(intro, 0, 0, 1, 3);
    grid->addWidget(m_codeList, 1, 0, 1, 2);
    grid->addWidget(deleteButton, 1, 2);
    grid->addWidget(new QLabel(tr("Code Name"), this), 2, 0);
    grid->addWidget(nameEdit, 2, 1, 1, 2);
    grid->addLayout(directionRow, 3, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Include on late notices as..."), this), 4, 0, 1, 3);
    grid->addLayout(noticeRow, 5, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Credit"), this), 6, 0);
    grid->addWidget(m_creditAccounts, 6, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Debit"), this), 7, 0);
    grid->addWidget(m_debitAccounts, 7, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 8, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(380);

    // Nothing but the code list and Cancel can be used until a row is chosen; UpdateControls then
    // decides what opens.
    for (QWidget* w :
         std::initializer_list<QWidget*>{deleteButton, nameEdit, saveButton, m_creditAccounts, m_debitAccounts})
        w->setEnabled(false);
    for (QButtonGroup* group : {directionGroup, noticeGroup})
        for (QAbstractButton* button : group->buttons())
            button->setEnabled(false);

    // The activated signal comes from a user's choice and not from setCurrentIndex, so clearing
    // the selection in ReloadCodes does not run the handler.
    connect(m_codeList, &QComboBox::activated, this, [this] { OnSelChangeCode(); });
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    for (QComboBox* list : {m_creditAccounts, m_debitAccounts})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

bool CCodeEditorDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    if (m_db)
        m_kindByLabel = ht::accountNumbersByLabel(*m_db, GetCurrentCompany(m_db));
    // Turned round into a multimap because several labels may share one account slot; the lists
    // then show the labels in slot order.
    m_labelsByKind = ht::labelsByAccountNumber(m_kindByLabel);
    for (QComboBox* list : {m_debitAccounts, m_creditAccounts}) {
        list->clear();
        for (const auto& [slot, label] : m_labelsByKind)
            list->addItem(label);
        // Adding the first item to an empty combo box selects it, so the choice is cleared again.
        // An unchosen account has a meaning of its own in UpdateControls and OnSave.
        list->setCurrentIndex(-1);
    }
    ReloadCodes();
    return true;
}

void CCodeEditorDlg::ReloadCodes()
{
    m_codeList->SetData(m_db, false);
    // "Add New" has to be the last row, since OnSelChangeCode recognises it by position. Its item
    // data of 0 also keeps Delete disabled while it is selected.
    m_codeList->addItem(CDBList::AddNewText());
    m_codeList->SetItemData(m_codeList->count() - 1, 0);
    // A single code would come back selected; after a reload nothing is.
    m_codeList->setCurrentIndex(-1);
    // m_codeId still holds the previous code at this point. CanSave tests the row first, so that
    // old id cannot enable Save.
    UpdateControls();
    m_codeList->setFocus();
}

bool CCodeEditorDlg::CanSave() const
{
    if (m_codeList->currentIndex() < 0)
        return false;
    // An existing code needs no name here because its name is not written; a new one needs at
    // least one character.
    return m_codeId != 0 || !nameEdit->text().isEmpty();
}

void CCodeEditorDlg::UpdateControls()
{
    const bool s = CanSave();
    const bool selected = m_codeList->currentIndex() >= 0;
    deleteButton->setEnabled(false);
    // Data of 1 or more is the id of a stored code, which can be deleted but not renamed. "Add
    // New" carries 0 and goes to the other branch.
    if (m_codeList->GetData() >= 1 && s) {
        deleteButton->setEnabled(true);
        nameEdit->setEnabled(false);
    } else if (m_codeId == 0 && selected) {
        // This does not wait for CanSave: a new code starts without a name, and the field must be
        // open for the user to type one. It also stays open when the name is emptied again.
        nameEdit->setEnabled(true);
    }
    // For a new code the direction, notice and account choices open with the first character of
    // the name and close again if it is erased.
    for (QButtonGroup* group : {directionGroup, noticeGroup})
        for (QAbstractButton* button : group->buttons())
            button->setEnabled(s);
    m_creditAccounts->setEnabled(s);
    m_debitAccounts->setEnabled(s);
    // A new code is stored with both its accounts; an existing one keeps the
    // stored slot of a list left without a choice.
    const bool accounts = m_codeId != 0 || (m_creditAccounts->currentIndex() >= 0 && m_debitAccounts->currentIndex() >= 0);
    saveButton->setEnabled(s && accounts);
}

// The rows hold just their label text, so each one is looked up in m_kindByLabel to learn its
// slot. Where two labels share slot 4, say, the upper row is returned.
int CCodeEditorDlg::rowOfSlot(const QComboBox* list, int slot) const
{
    for (int row = 0; row < list->count(); ++row) {
        const auto it = m_kindByLabel.find(list->itemText(row));
        if (it != m_kindByLabel.end() && it->second == slot)
            return row;
    }
    return -1;
}

void CCodeEditorDlg::OnSelChangeCode()
{
    m_codeList->OnCbnSelendok();
    const int row = m_codeList->currentIndex();
    if (row < 0)
        return;
    // For a new code the first button of each group is checked, so both groups have a valid id
    // when OnSave reads them.
    if (row == m_codeList->count() - 1) {
        directionGroup->button(0)->setChecked(true);
        noticeGroup->button(0)->setChecked(true);
        m_codeId = 0;
        UpdateControls();
        return;
    }
    const auto* chosen = dynamic_cast<const CODE*>(m_codeList->GetCurData());
    if (!chosen)
        return;
    // The values are copied out of the list's record, so the steps below do not depend on the
    // pointer staying valid.
    const CODE code = *chosen;
    m_codeId = code.GetID();
    UpdateControls();
    // Stored values -1, 0 and 1 map to buttons 0, 1 and 2, the reverse of the subtraction in
    // OnSave. The null test covers a stored value that has no button.
    if (QAbstractButton* button = directionGroup->button(code.plusminus + 1))
        button->setChecked(true);
    if (QAbstractButton* button = noticeGroup->button(code.include_late + 1))
        button->setChecked(true);
    // A slot without a label gives row -1 and leaves the list unchosen; OnSave then omits that
    // column and the stored slot survives.
    m_debitAccounts->setCurrentIndex(rowOfSlot(m_debitAccounts, code.debit_type));
    m_creditAccounts->setCurrentIndex(rowOfSlot(m_creditAccounts, code.credit_type));
}

void CCodeEditorDlg::OnSave()
{
    // The button's state is tested too because it carries the rule that a new code needs both
    // accounts, which CanSave does not check.
    if (!CanSave() || !saveButton->isEnabled())
        return;
    const bool isNew = m_codeId == 0;
    // The accounts that are chosen; one left unchosen keeps what the code has.
    std::vector<ht::SqlFragment> chosen;
    // Each piece starts with its own comma so that it can follow the fixed assignments directly.
    // The label is certain to be in the map, since the lists were filled from it.
    if (m_creditAccounts->currentIndex() >= 0)
        chosen.push_back(ht::sql(", credit_type=?", m_kindByLabel[m_creditAccounts->currentText()]));
    if (m_debitAccounts->currentIndex() >= 0)
        chosen.push_back(ht::sql(", debit_type=?", m_kindByLabel[m_debitAccounts->currentText()]));
    // Joined without a separator, the result may be empty, one assignment or two. With just a
    // debit account chosen, the update sets plusminus, include_late and debit_type and leaves
    // credit_type alone.
    const ht::SqlFragment accounts = ht::joined(chosen, "");
    // The name of an existing code is never changed here.
    const ht::SqlFragment sql = isNew
        ? ht::sql("INSERT INTO codes SET plusminus=?-1, include_late=?-1?, Name = ?", directionGroup->checkedId(),
                  noticeGroup->checkedId(), accounts, nameEdit->text())
        : ht::sql("UPDATE codes SET plusminus=?-1, include_late=?-1? WHERE ID = ?", directionGroup->checkedId(),
                  noticeGroup->checkedId(), accounts, m_codeId);
    ht::TransactionScope scope(*m_db);
    // Commit is reached only after the statement succeeded; the list is read again in either case,
    // so it shows what is stored.
    if (scope.run(sql))
        scope.commit();
    ReloadCodes();
}

void CCodeEditorDlg::OnDelete()
{
    // "Add New" has id 0 and nothing to delete. The row test is needed as well, because m_codeId
    // keeps its old value after a reload.
    if (m_codeList->currentIndex() < 0 || m_codeId == 0)
        return;
    // The stop sign on the first question alone.
    const struct {
        QString text;
        ht::PromptIcon icon;
    } questions[] = {
        {tr("Are you sure you would like to delete the selected item type? If there are any transactions "
            "associated with it, they will be deleted and you will have to fix the tenant balances."),
         ht::PromptIcon::Error},
        {tr("Are you ABSOLUTELY SURE you would like to delete the selected item type? THIS CANNOT BE UNDONE!"),
         ht::PromptIcon::None},
    };
    for (const auto& question : questions) {
        ht::PromptRequest request;
        request.text = question.text;
        request.caption = tr("Are you sure?");
        request.buttons = ht::PromptButtons::YesNo;
        request.icon = question.icon;
        request.parent = this;
        // Any answer other than Yes, to either question, ends the deletion before the database is
        // touched.
        if (ht::PromptService::show(request) != ht::IDYES)
            return;
    }
    // The code goes with its ledger rows and their accounting lines, or not at all; the
    // balances lose what those rows had added, so they stay the sum of what is left.
    ht::TransactionScope scope(*m_db);
    // The order matters: the balances and the accounting lines are both found through the ledger
    // rows, so those rows must still exist for the first two statements. A tenancy with a balance
    // of 500 and rows of 100 and -30 under this code ends at 430. Rows of a code with plusminus 0
    // do not count towards a balance, so deleting them changes none. The chain stops at the first
    // failure and commit is then skipped.
    if (scope.run(ht::sql("UPDATE tenantinfo ti JOIN (SELECT th.tenantid, SUM(th.amount) AS amount FROM tenanthistory "
                          "th JOIN codes c ON c.id = th.code WHERE th.code = ? AND c.plusminus != 0 GROUP BY "
                          "th.tenantid) gone ON gone.tenantid = ti.id SET ti.Balance = ti.Balance - gone.amount",
                          m_codeId))
        && scope.run(ht::sql("DELETE FROM expenseentry WHERE recordtype = 10 AND recordid IN (SELECT ID FROM "
                          "tenanthistory WHERE Code = ?)",
                          m_codeId))
        && scope.run(ht::sql("DELETE FROM tenanthistory WHERE Code = ?", m_codeId))
        && scope.run(ht::sql("DELETE FROM codes WHERE codes.id = ?", m_codeId)))
        scope.commit();
    ReloadCodes();
    OnSelChangeCode();
}
