/*
 * Lists the queued direct payments, lets the user correct, tick or delete them, and exports the
 * ticked ones to a bank file. LoadItems fills m_items, keyed by id, and stores that id in each
 * row's name cell, through which itemOfRow finds the item again. A correction goes to the table
 * first and into m_items once it is stored, since the file is written from the items and not from
 * the cells. OnProcessExport copies the ticked items into a run for a worker; progress and result
 * come back to the dialog, and finishRun closes it or reloads the list. showBankingSubmission must
 * have a bank password in the session's options before it builds the dialog.
 */
#include "modules/Zelmont/submission/banking_submit_dlg.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/people/bank_info.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/person_bank_info.h"
#include "modules/Zelmont/submission/banking_queue.h"
#include "modules/Zelmont/writer/bank_file_text.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace ht::zelmont;

namespace {

// A record type that is none of these gives an empty text, and so a blank Type cell.
QString typeLetter(int recordtype)
{
    if (isDebitKind(recordtype))
        return QStringLiteral("T");
    if (recordtype == kDirectDeposit)
        return QStringLiteral("V");
    if (recordtype == kOtherPayment)
        return QStringLiteral("O");
    return {};
}

// A missing cell counts as unticked.
bool ticked(const CGridCtrl& grid, int row, int column)
{
    const GridCell* cell = grid.GetCell(row, column);
    return cell && cell->check;
}

void tell(QWidget* parent, const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, parent);
}

}  // namespace

// Builds the controls and their connections; the data waits for OnInitDialog. The cipher is made
// here from the password in the session's options and kept for the dialog's life, which is why
// storeCounterparty has to ask whether its key is still current.
CBankingSubmitDlg::CBankingSubmitDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), companyBox(new CDBCBox<COMPANY>(this)), grid(new CGridCtrl(this)),
      selectAllLink(new CWndHyperlink(this)), selectNoneLink(new CWndHyperlink(this)), batchEdit(new QLineEdit(this)),
      customerEdit(new QLineEdit(this)), showBox(new QComboBox(this)),
      processButton(new QPushButton(tr("&Process, Export"), this)), closeButton(new QPushButton(tr("&Close"), this)),
      previewLink(new CWndHyperlink(this)), deleteButton(new QPushButton(tr("Delete Selected"), this)),
      formatBox(new QComboBox(this)), errorsLink(new CWndHyperlink(this)), progressText(new QLabel(this)),
      m_session(session), m_cipher(*session, session->options.value(QStringLiteral("bank_password")))
{
    setObjectName(QStringLiteral("CBankingSubmitDlg"));
    setWindowTitle(tr("Create Direct Banking Export File"));
    grid->setObjectName(QStringLiteral("itemList"));
    grid->Attach();
    selectAllLink->setText(tr("Select All"));
    selectNoneLink->setText(tr("Select None"));
    previewLink->setText(tr("Preview Report"));
    errorsLink->setText(tr("View Errors"));
    // Called once for each edit, so each gets a validator of its own with the dialog passed as
    // parent.
    const auto digits = [this] { return digitsOnlyValidator(this); };
    batchEdit->setValidator(digits());
    customerEdit->setValidator(digits());
    showBox->addItems({tr("All"), tr("Credits"), tr("Debits")});
    // Nothing is chosen at first; LoadItems takes that as All.
    showBox->setCurrentIndex(-1);
    processButton->setDefault(true);
    // A placeholder: OnProcessExport sets the real counts before it shows the label.
    progressText->setText(tr("Processing 1 of 500..."));
    progressText->hide();

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Use the following screen to process direct payments, and create tenant "
                                    "transactions where required."),
                                 this),
                      0, 0, 1, 4);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Company"), this));
    top->addWidget(companyBox, 1);
    top->addWidget(new QLabel(tr("Show"), this));
    top->addWidget(showBox);
    layout->addLayout(top, 1, 0, 1, 4);
    layout->addWidget(grid, 2, 0, 1, 4);
    auto* links = new QHBoxLayout;
    for (CWndHyperlink* link : {selectAllLink, selectNoneLink, previewLink, errorsLink})
        links->addWidget(link);
    links->addStretch();
    links->addWidget(deleteButton);
    layout->addLayout(links, 3, 0, 1, 4);
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(tr("Batch #"), this));
    file->addWidget(batchEdit);
    file->addWidget(new QLabel(tr("Customer ID"), this));
    file->addWidget(customerEdit);
    file->addWidget(new QLabel(tr("Bank to use"), this));
    file->addWidget(formatBox, 1);
    layout->addLayout(file, 4, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progressText, 1);
    buttons->addStretch();
    buttons->addWidget(processButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons, 5, 0, 1, 4);
    layout->setRowStretch(2, 1);
    resize(760, 480);

    connect(companyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            LoadItems();
    });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so setting
    // the box in code loads nothing. Choosing the same entry again reloads the list.
    connect(showBox, qOverload<int>(&QComboBox::activated), this, [this] { LoadItems(); });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { OnSelectAll(); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { OnSelectNone(); });
    connect(previewLink, &CWndHyperlink::notifyParent, this, [this] { OnPreviewReport(); });
    connect(errorsLink, &CWndHyperlink::notifyParent, this, [this] { OnViewErrors(); });
    connect(processButton, &QPushButton::clicked, this, [this] { OnProcessExport(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDeleteSelected(); });
    // Goes through OnCancel, which refuses to close during a run.
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr* result) {
        if (notify.code == gridkit::NM_DBLCLK) {
            OnItemDoubleClick(notify.row);
        } else if (notify.code == gridkit::GVN_ENDLABELEDIT) {
            // The grid has stored the text when it tells: the item takes it at once, so a command that
            // ended the edit (the "Preview Report" link) finds it stored.
            *result = 0;
            OnItemEndEdit(notify.row, notify.column);
        }
    });
}

// The order matters: the columns must exist before rows are filled, and the company box must hold
// its choice before LoadItems reads it.
bool CBankingSubmitDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    // The headings must stand in the order of the column constants kName to kAccountsSet, by which
    // all cells are addressed.
    for (const QString& heading : {tr("Name"), tr("Ref"), tr("Type"), tr("Date"), tr("Amount"), tr("Accounts Set")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    grid->SetEditable(true);
    grid->SetListMode(true);
    grid->SetFixedRowCount(1);
    grid->SetSingleRowSelection(true);
    companyBox->SetData(m_session, false);
    companyBox->SetCurSelData(GetCurrentCompany(m_session), 0);
    LoadItems();
    // Each format's id travels as the entry's data; the default is looked up by it below, and the
    // run takes it from there.
    CResultSet formats = m_session->MakeResultSet(ht::sql("SELECT name, id FROM direct_banking_formats ORDER BY name"));
    while (const CRow row = formats.GetNextRow())
        formatBox->addItem(row(0).str(), row(1).intVal());
    // findData gives -1 when bank_default matches no format. The box is then left without a
    // choice, and a run started so carries the format id -1.
    formatBox->setCurrentIndex(
        formatBox->findData(CNumber::parseInt(m_session->options.value(QStringLiteral("bank_default")))));
    return true;
}

// Gives null for the heading, for rows outside the grid and for an id not in m_items. The pointer
// leads into m_items, so it must not be kept across LoadItems, which clears the map, and it sees
// the new values once an item is assigned there.
const BANKINGITEM* CBankingSubmitDlg::itemOfRow(int row) const
{
    if (row < grid->GetFixedRowCount() || row >= grid->GetRowCount())
        return nullptr;
    const auto item = m_items.find(int(grid->GetItemData(row, kName)));
    return item == m_items.end() ? nullptr : &item->second;
}

// Rebuilds everything from the table: the proposed batch and customer, the items, the rows and
// their ticks. Texts typed into the batch and customer edits are replaced, and ticks set by hand
// are lost.
void CBankingSubmitDlg::LoadItems()
{
    // Without a chosen company, -1 makes proposeBatch use the settings and loadQueue list every
    // company.
    const int company = companyBox->currentIndex() >= 0 ? companyBox->GetData() : -1;
    const BatchProposal proposal = proposeBatch(*m_session, company);
    batchEdit->setText(proposal.batch);
    customerEdit->setText(proposal.customer);
    m_items.clear();
    m_storedAmounts.clear();
    grid->DeleteNonFixedRows();
    // Follows the order in which the constructor added the entries: 1 is Credits, 2 is Debits, and
    // both 0 and -1 mean All.
    const QueueShow show = showBox->currentIndex() == 1 ? QueueShow::Credits
        : showBox->currentIndex() == 2                  ? QueueShow::Debits
                                                        : QueueShow::All;
    int unreadable = 0;
    QStringList storedAmounts;
    const std::vector<BANKINGITEM> items = loadQueue(*m_session, m_cipher, company, show, &unreadable, &storedAmounts);
    for (size_t at = 0; at < items.size(); ++at) {
        const BANKINGITEM& item = items[at];
        m_items[item.id] = item;
        const int row = grid->InsertRow(item.name);
        grid->SetCellType(row, kName, CGridCellCheck::Class());
        // This id ties the row to its item; itemOfRow reads it back from the same cell.
        grid->SetItemData(row, kName, item.id);
        grid->SetItemText(row, kRef, item.ref_id);
        grid->SetItemText(row, kType, typeLetter(item.recordtype));
        grid->SetCellType(row, kDate, CGridCellDateTime::Class());
        grid->SetTime(row, kDate, item.post_date);
        grid->SetCellType(row, kAmount, CGridCellParsedEdit::Class());
        CGridCellParsedEdit::Init(grid, row, kAmount, CParsedEdit::Amount);
        // The amount as stored, its sign too; the item holds its absolute value.
        grid->SetItemText(row, kAmount, storedAmounts[qsizetype(at)]);
        // Kept so that OnItemEndEdit can put the old text back when a new amount is not stored.
        m_storedAmounts[item.id] = storedAmounts[qsizetype(at)];
        grid->SetCellType(row, kAccountsSet, CGridCellCheck::Class());
        // The flag is added to the cell's present state, so its other bits survive.
        for (const int column : {kRef, kType, kAccountsSet})
            grid->SetItemState(row, column, grid->GetItemState(row, column) | gridkit::GVIS_READONLY);
    }
    // CheckItems must come first: it sets the Accounts Set marks from which OnSelectAll decides
    // what to tick.
    CheckItems();
    OnSelectAll();
    grid->AutoSizeColumns();
    grid->SetColumnWidth(kAmount, 100);
    grid->SetColumnWidth(kDate, grid->GetColumnWidth(kDate) + 20);
    grid->Refresh();
    // Told last, when the list is complete behind the message. With their details empty these
    // items fail the check, so OnSelectAll has left them unticked.
    if (unreadable > 0)
        tell(this,
             tr("The bank details of %n queued item(s) could not be read with this bank password. They are "
                "listed without them and cannot be sent.",
                nullptr, unreadable));
}

// Renews the Accounts Set mark of every row that has an item but gathers error lines from ticked
// rows alone, so a faulty item left unticked does not hold up an export. An empty result means no
// ticked item broke a rule.
QString CBankingSubmitDlg::CheckItems()
{
    QString errors;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
        const BANKINGITEM* item = itemOfRow(row);
        if (!item)
            continue;
        const ItemCheck check = checkItem(*item);
        grid->SetCheck(row, kAccountsSet, check.accountsSet);
        if (ticked(*grid, row, kName))
            errors += check.errors;
    }
    grid->Refresh();
    return errors;
}

// Ticks the rows whose accounts are set and leaves the others as they are: a row ticked by hand
// stays ticked. The marks are read from the grid, so CheckItems must have run since the items
// changed.
void CBankingSubmitDlg::OnSelectAll()
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (ticked(*grid, row, kAccountsSet))
            grid->SetCheck(row, kName, true);
    grid->Refresh();
}

void CBankingSubmitDlg::OnSelectNone()
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        grid->SetCheck(row, kName, false);
    grid->Refresh();
}

void CBankingSubmitDlg::OnViewErrors()
{
    // Checked afresh, so corrections made since the last check are counted.
    const QString errors = CheckItems();
    tell(this, errors.isEmpty() ? tr("Congratulations! No errors detected.") : errors);
}

// Checks the ticked items, freezes them and the fields into a run, asks for the file, then hands
// the run to the worker. The method returns while the file is still being written; finishRun does
// the rest.
void CBankingSubmitDlg::OnProcessExport()
{
    // One run at a time: a second would replace m_pay while the first worker still holds its
    // function.
    if (running())
        return;
    const QString errors = CheckItems();
    if (!errors.isEmpty()) {
        tell(this, tr("There are errors in your file: \n") + errors);
        return;
    }
    // The run as the user sees it now: the worker reads nothing of the dialog's.
    BankFileRun run;
    // The items are copied by value, so a later change to m_items does not reach the run.
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (const BANKINGITEM* item = itemOfRow(row); item && ticked(*grid, row, kName))
            run.items.push_back(*item);
    // As in the company's case below, -1 stands for no choice.
    run.formatId = formatBox->currentIndex() >= 0 ? formatBox->currentData().toInt() : -1;
    run.companyId = companyBox->currentIndex() >= 0 ? companyBox->GetData() : -1;
    run.batchText = batchEdit->text();
    run.customerText = customerEdit->text();
    // Taken once, so the proposed file name and the run carry the same date even if the chooser
    // stays open past midnight.
    const COleDateTime today = COleDateTime::GetCurrentTime();
    // An existing file of that name is replaced without a question.
    const QString path = ht::FileChooser::saveFile(this, QString(),
                                                   proposedBankFileName(CNumber::parseInt(run.batchText), today)
                                                       + QStringLiteral(".CPA"),
                                                   QStringLiteral("(*.CPA);;All Files (*.*)"), false,
                                                   QStringLiteral("CPA"));
    if (path.isEmpty()) {
        EndDialog(IDOK);
        return;
    }
    run.path = path;
    // The loader tells the user when the module or its export is missing.
    m_pay.reset();
    m_pay.emplace(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kPayTenantTransaction);
    // The worker gets the bare function, so m_pay has to stay bound until the run ends; finishRun
    // lets it go.
    const PayTenantTransactionFn pay = m_pay->get();

    // From here to finishRun the list cannot be edited, ticked or deleted from.
    setControlsEnabled(false);
    progressText->setText(bankProgressText(0, int(run.items.size())));
    progressText->show();
    // A copy of the pointer, so the worker's function need not capture the dialog.
    DBPERM* session = m_session;
    // Each item's line reaches the dialog in the order the writer takes them up, before the run's end.
    BankFileWriter::Progress progress = [toDialog = m_worker.toOwner(), this](int done, int total) {
        // The label belongs to the dialog's thread, so the worker hands the change over instead of
        // making it. The two counts are captured by value because the writer has moved on by the
        // time this runs.
        toDialog([this, done, total] { progressText->setText(bankProgressText(done, total)); });
    };
    m_worker.start(
        [session, pay, run, today, progress] {
            // Writer and outcome live within the worker's function; the message is returned along
            // with the outcome because the writer is gone when finishRun is called.
            BankFileWriter writer(*session, pay);
            writer.setProgress(progress);
            const BankFileWriter::Outcome outcome = writer.WriteBankFile(run, today);
            return std::make_pair(outcome, writer.message());
        },
        [this](const std::pair<BankFileWriter::Outcome, QString>& result) { finishRun(result.first, result.second); });
}

// The end of a run, whatever its outcome. The export is released first, as the worker no longer
// needs it, and the controls are opened again before the message, so that they are usable if the
// dialog stays.
void CBankingSubmitDlg::finishRun(BankFileWriter::Outcome outcome, const QString& message)
{
    m_pay.reset();
    progressText->hide();
    setControlsEnabled(true);
    if (!message.isEmpty())
        tell(this, message);
    // Sent before the dialog closes or reloads, so a receiver still finds the list as it stood
    // during the run.
    emit runFinished();
    // A written file ends the dialog. After any other outcome the list is read again, to show what
    // the table now holds.
    if (outcome == BankFileWriter::Outcome::Written)
        EndDialog(IDOK);
    else
        LoadItems();
}

void CBankingSubmitDlg::setControlsEnabled(bool enabled)
{
    // The company, Show and format boxes and the two edits stay open: the run took what they held at its start.
    for (QWidget* control : std::initializer_list<QWidget*>{processButton, closeButton, previewLink, deleteButton,
                                                            errorsLink, selectAllLink, selectNoneLink, grid})
        control->setEnabled(enabled);
}

// Works on the ticked rows, not on the highlighted one, and asks first with No as the default
// answer.
void CBankingSubmitDlg::OnDeleteSelected()
{
    ht::PromptRequest question{};
    question.caption = tr("Are you sure?");
    question.text = tr("Are you sure you would like to delete the selected entries?");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::Question;
    question.defaultAnswer = ht::IDNO;
    question.parent = this;
    if (ht::PromptService::show(question) == ht::IDNO)
        return;
    // The ids are gathered before anything is deleted, because LoadItems clears the items they
    // come from.
    std::vector<int> ids;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (const BANKINGITEM* item = itemOfRow(row); item && ticked(*grid, row, kName))
            ids.push_back(item->id);
    // The list is reloaded whether or not this succeeds, so rows that were not deleted appear
    // again.
    deleteQueued(*m_session, ids);
    LoadItems();
}

void CBankingSubmitDlg::OnPreviewReport()
{
    ht::BoundExport<PrintReportFn> print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    // Without the bound report function there is nothing to call.
    if (!print)
        return;
    const int company = companyBox->currentIndex() >= 0 ? companyBox->GetData() : -1;
    // Batch 0 is the one loadQueue reads, so the report covers items still to be sent. It is
    // chosen by company alone: neither the ticks nor the Show box is passed on.
    print(m_session, this,
          QStringLiteral("Report Name=EFT Summary;HT_Text_Batch_ID=0 ;HT_CompanyList=%1").arg(company));
}

void CBankingSubmitDlg::OnItemDoubleClick(int row)
{
    // Any double-click offers the menu; on the header or below the rows its commands find no item and do nothing.
    m_clickedRow = row;
    // The row is kept in m_clickedRow because the menu's commands receive none. exec returns after
    // the menu has closed, so the menu can live on the stack.
    QMenu menu(this);
    menu.addAction(tr("Account: Yours"), this, [this] { OnEditOwnAccount(); });
    menu.addAction(tr("Account: ") + grid->GetItemText(row, kName), this, [this] { OnEditCustomerAccount(); });
    menu.exec(QCursor::pos());
}

// Edits the other party's name and account. The changes are made on a copy, and m_items takes it
// once the table has it, so Cancel or a failed store leaves item and cell as they were.
void CBankingSubmitDlg::OnEditCustomerAccount()
{
    const BANKINGITEM* shown = itemOfRow(m_clickedRow);
    if (!shown)
        return;
    BANKINGITEM item = *shown;
    BANKINFO bank;
    bank.name = item.name;
    bank.institution = item.cust_institution;
    bank.branch = item.cust_branch;
    bank.account = item.cust_account;
    CPersonBankInfo editor(m_session, this, bank);
    if (editor.DoModal() != CPersonBankInfo::IDOK)
        return;
    item.name = editor.bank().name;
    item.cust_institution = editor.bank().institution;
    item.cust_branch = editor.bank().branch;
    item.cust_account = editor.bank().account;
    const StoreResult stored = storeCounterparty(*m_session, m_cipher, item);
    // TooLong and KeyChanged are refusals decided before any update is sent, so they are explained
    // here. A Failed store gets no message from this method.
    if (stored == StoreResult::TooLong)
        tell(this, bankFieldTooLongText());
    else if (stored == StoreResult::KeyChanged)
        tell(this, bankKeyChangedText());
    if (stored != StoreResult::Stored)
        return;
    m_items[item.id] = item;
    grid->SetItemText(m_clickedRow, kName, item.name);
    grid->RedrawCell(m_clickedRow, kName);
    // The new details may change whether the accounts are set, so the marks are renewed. The row's
    // own tick stays as the user left it.
    CheckItems();
}

// Edits the account on the user's side of the payment, which is stored unsealed and so has no
// TooLong or KeyChanged outcome.
void CBankingSubmitDlg::OnEditOwnAccount()
{
    const BANKINGITEM* shown = itemOfRow(m_clickedRow);
    if (!shown)
        return;
    BANKINGITEM item = *shown;
    BANKINFO bank;
    bank.name = QStringLiteral("N/A");
    bank.institution = item.institution;
    bank.branch = item.branch;
    bank.account = item.account;
    CPersonBankInfo editor(m_session, this, bank);
    if (editor.DoModal() != CPersonBankInfo::IDOK)
        return;
    item.institution = editor.bank().institution;
    item.branch = editor.bank().branch;
    item.account = editor.bank().account;
    // m_items follows the table: if the update fails, the item keeps its former account.
    if (storeOwnAccount(*m_session, item))
        m_items[item.id] = item;
}

// Stores a changed amount or date as soon as the cell's edit ends. Each branch returns early on
// failure, so the last line is reached with values the table has accepted.
void CBankingSubmitDlg::OnItemEndEdit(int row, int column)
{
    const BANKINGITEM* shown = itemOfRow(row);
    // The columns before the date, which are name, reference and type, are not stored from the
    // grid.
    if (column < kDate || !shown)
        return;
    BANKINGITEM item = *shown;
    // A correction that could not be stored (the session told why) is taken
    // back from the cell too: the file is written from the item, which keeps
    // what the queue row holds.
    if (column == kAmount) {
        const QString typed = grid->GetItemText(row, kAmount);
        item.amount = CNumber::parseDouble(typed);
        if (!storeAmount(*m_session, item.id, item.amount)) {
            // The text is put back as it was last stored, sign included. The item's amount could
            // not serve, since loading strips the sign: a row stored as -80.00 has 80.00 in its
            // item.
            grid->SetItemText(row, kAmount, m_storedAmounts[item.id]);
            grid->RedrawCell(row, kAmount);
            return;
        }
        // What was typed is now the text to return to if the next edit fails.
        m_storedAmounts[item.id] = typed;
    } else if (column == kDate) {
        item.post_date = grid->GetTime(row, kDate);
        if (!storeDate(*m_session, item.id, item.post_date)) {
            // `shown` still points at the unchanged item in m_items, so it supplies the old date;
            // the copy already holds the new one.
            grid->SetTime(row, kDate, shown->post_date);
            grid->RedrawCell(row, kDate);
            return;
        }
    }
    m_items[item.id] = item;
}

// Refused during a run, because the worker's progress and result are delivered to this dialog.
void CBankingSubmitDlg::OnCancel()
{
    if (running())
        return;
    ht::Dialog::OnCancel();
}

void CBankingSubmitDlg::closeEvent(QCloseEvent* event)
{
    // The same rule for closing the window itself, which arrives as a close event and not through
    // the Close button.
    if (running()) {
        event->ignore();
        return;
    }
    ht::Dialog::closeEvent(event);
}

// Opens the submission as a modal dialog and returns when it is closed. Without a session nothing
// happens.
void showBankingSubmission(DBPERM* session, QWidget* parent)
{
    if (!session)
        return;
    checkBankPassword(*session, nullptr);
    // The password is read after checkBankPassword has run, and the dialog is not opened while it
    // is empty. The check has to come before the dialog is built, because the constructor makes
    // its cipher from this option.
    if (session->options.value(QStringLiteral("bank_password")).isEmpty())
        return;
    CBankingSubmitDlg dialog(session, parent);
    dialog.DoModal();
}
