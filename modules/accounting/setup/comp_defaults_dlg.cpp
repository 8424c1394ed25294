/*
 * Edits the default accounts of one company: five account boxes and a property on the form,
 * further accounts on two tabs. OnUpdate drives it: the opening hint brings the company ID, the
 * session hint then runs load(), and a connection hint or a return to the view runs
 * refreshLists(), which refills the boxes without losing unsaved choices. m_company holds what was
 * loaded and is replaced only when a save commits; the controls hold what the user sees, and
 * saving merges them into a copy. m_readWhole blocks both writing commands if the accounts could
 * not be read in full.
 */
#include "modules/accounting/setup/comp_defaults_dlg.h"

#include "controls/shown_refresh.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/setup/account_box_rows.h"
#include "modules/accounting/setup/company_default_options.h"
#include "modules/accounting/setup/defaults_payroll.h"
#include "modules/accounting/setup/defaults_prop_man.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kUseDefaultsKey = QStringLiteral("use_company_defaults");
const QString kBuildingKey = QStringLiteral("buildingid");

}  // namespace

// Only the parent is passed when the view is built, as session and company arrive later through
// OnUpdate.
const ViewClass CCompDefaultsDlg::kViewClass{"CCompDefaultsDlg",
                                             [](QWidget* parent) -> QWidget* { return new CCompDefaultsDlg(parent); }};

CCompDefaultsDlg::CCompDefaultsDlg(QWidget* parent)
    : QWidget(parent), companyName(new QLabel(tr("Placeholder for Company Name"), this)),
      bankBox(new CDBCBox<CHARTOFACCOUNTS>(this)), apBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      propertyBox(new CDBCBox<BUILDING>(this)), incomeBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      gstPaidBox(new CDBCBox<CHARTOFACCOUNTS>(this)), bankApBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      tabs(new QTabWidget(this)), propMan(new CDefaultsPropMan(nullptr, tabs)),
      payroll(new CDefaultsPayroll(nullptr, tabs)), saveButton(new QPushButton(tr("Save"), this)),
      renameLink(new CWndHyperlink(this)), useDefaultsCheck(new QCheckBox(tr("Use Defaults"), this)),
      setDefaultButton(new QPushButton(tr("Set as Default"), this))
{
    setObjectName(QStringLiteral("CCompDefaultsDlg"));
    propertyBox->setSorted(true);
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    companyName->setAlignment(Qt::AlignCenter);
    renameLink->setText(tr("Rename Custom Fields"));

    auto* form = new QGridLayout;
    const std::pair<QString, QWidget*> left[] = {{tr("Default Bank Account"), bankBox},
                                                 {tr("Default A/P Account"), apBox},
                                                 {tr("Default Property"), propertyBox}};
    const std::pair<QString, QWidget*> right[] = {{tr("Def Income Account"), incomeBox},
                                                  {tr("GST/HST Paid Acct"), gstPaidBox},
                                                  {tr("AP Bank Account"), bankApBox}};
    // Takes one pair from each array per row, so both arrays must keep three entries.
    for (int row = 0; row < 3; ++row) {
        form->addWidget(new QLabel(left[row].first, this), row, 0);
        form->addWidget(left[row].second, row, 1);
        form->addWidget(new QLabel(right[row].first, this), row, 2);
        form->addWidget(right[row].second, row, 3);
        left[row].second->setMinimumWidth(180);
        right[row].second->setMinimumWidth(180);
    }
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    tabs->addTab(propMan, tr("Prop. Management"));
    tabs->addTab(payroll, tr("Payroll"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(renameLink);
    bottom->addStretch();
    bottom->addWidget(useDefaultsCheck);
    bottom->addWidget(setDefaultButton);
    bottom->addWidget(saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(companyName);
    layout->addLayout(form);
    layout->addWidget(tabs, 1);
    layout->addLayout(bottom);

    // Enter anywhere in the form saves, as button 1 of a form view does.
    ht::setDefaultButton(this, saveButton);
    // Goes through OnCommand, so the button and the command ID share one path.
    connect(saveButton, &QPushButton::clicked, this, [this] { OnCommand(kSaveCommand); });
    connect(setDefaultButton, &QPushButton::clicked, this, [this] { OnSetAsDefault(); });
    // clicked fires for the user only, not for setChecked, so load() has to call OnUseDefaults
    // itself.
    connect(useDefaultsCheck, &QCheckBox::clicked, this, [this] { OnUseDefaults(); });
    connect(renameLink, &CWndHyperlink::notifyParent, this, [this](int code) {
        if (code == CWndHyperlink::kIncompleteTarget)
            OnRenameFields();
    });
    // The focus coming back from another window, such as the renaming view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && (now == this || isAncestorOf(now)))
            onFocusGained();
    });
}

void CCompDefaultsDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // The entry carries the company ID in parent_icon_id. It must be here before the session
        // hint: without it load() finds no company, uses -1 and closes the view.
        m_restrictions[QStringLiteral("companyid")] = QString::number(entry->parent_icon_id);
        m_viewLock = entry->view_lock;
    } else if (hint == SessionHint && session) {
        m_db = session;
        load();
    } else if (hint == ConnectionHint) {
        refreshLists();
    }
}

void CCompDefaultsDlg::fillPropertyBox()
{
    propertyBox->SetData(m_db, true);
    propertyBox->insertItem(0, tr("[None]"));
    propertyBox->SetItemData(0, -1);
}

void CCompDefaultsDlg::refreshLists()
{
    if (!m_db || m_company.GetID() <= 0)
        return;
    // What the form shows now, saved or not.
    COMPANY shown = m_company;
    // Laid over the stored accounts: with bankid 12 stored and 15 selected, shown gets 15 and the
    // refilled box selects 15 again.
    for (const auto& [key, id] : formAccounts())
        shown.accounts[key] = id;
    // The tabs are asked before they are filled again below, else unsaved choices on them would be
    // lost.
    propMan->GetAccounts(shown);
    payroll->GetAccounts(shown);
    const CDBItem* property = propertyBox->GetCurData();
    const int propertyId = property ? property->GetID() : 0;
    // Row 0 is "[None]", a choice of its own, unlike index -1, where nothing is selected. Neither
    // gives an ID above 0, so this flag is what brings "[None]" back after the refill.
    const bool noProperty = propertyBox->currentIndex() == 0;

    fillPropertyBox();
    if (propertyId > 0)
        propertyBox->SetCurSelData(propertyId, 0);
    else if (noProperty)
        propertyBox->setCurrentIndex(0);
    const std::pair<QString, CDBCBox<CHARTOFACCOUNTS>*> boxes[] = {{QStringLiteral("bankid"), bankBox},
                                                                   {QStringLiteral("incomeid"), incomeBox},
                                                                   {QStringLiteral("apid"), apBox},
                                                                   {QStringLiteral("gst_paid"), gstPaidBox},
                                                                   {QStringLiteral("bank_ap"), bankApBox}};
    for (const auto& [key, box] : boxes) {
        box->SetData(m_db, m_restrictions, true);
        box->SetCurSelData(shown.accounts[key], 0);
    }
    for (const QString& key : CDefaultsPayroll::payrollKeys())
        payroll->m_payrollAccounts[key] = shown.accounts[key];
    propMan->m_accounts = shown.accounts;
    propMan->OnInitDialog();
    payroll->OnInitDialog();
}

void CCompDefaultsDlg::load()
{
    const auto company = m_restrictions.find(QStringLiteral("companyid"));
    const int companyId = company == m_restrictions.end() ? -1 : CNumber::parseInt(company->second);
    m_company.SetDB(m_db);
    m_company.PutID(companyId);
    // No company chosen (0 too: a record without an ID would load the user's
    // first company instead).
    if (companyId <= 0) {
        ht::PromptService::show(QString::fromLatin1(accounting::kChooseCompanyFirst), ht::PromptButtons::Ok);
        ht::closeViewWindow(this);
        return;
    }
    CDBItem::GetItem(&m_company);
    // LastError is read straight after GetItem, before LoadAccounts uses the session again. Only
    // if both succeed does the form count as complete; otherwise a save could write a partial set
    // of accounts over the stored ones.
    m_readWhole = m_db->LastError() == 0 && m_company.LoadAccounts();
    payroll->SetSession(m_db, companyId);
    propMan->RestrictToCurrentCompany(m_db, companyId);

    fillPropertyBox();
    for (CDBCBox<CHARTOFACCOUNTS>* box : {bankBox, apBox, incomeBox, gstPaidBox, bankApBox})
        box->SetData(m_db, m_restrictions, true);

    companyName->setText(tr("Company Name: ") + m_company.GetName());
    bankBox->SetCurSelData(m_company.accounts[QStringLiteral("bankid")], 0);
    incomeBox->SetCurSelData(m_company.accounts[QStringLiteral("incomeid")], 0);
    propertyBox->SetCurSelData(m_company.buildingid, 0);
    apBox->SetCurSelData(m_company.accounts[QStringLiteral("apid")], 0);
    bankApBox->SetCurSelData(m_company.accounts[QStringLiteral("bank_ap")], 0);
    gstPaidBox->SetCurSelData(m_company.accounts[QStringLiteral("gst_paid")], 0);
    // Any nonzero value counts as following the defaults; a missing key reads as 0.
    useDefaultsCheck->setChecked(m_company.accounts[kUseDefaultsKey] != 0);

    for (const QString& key : CDefaultsPayroll::payrollKeys())
        payroll->m_payrollAccounts[key] = m_company.accounts[key];
    propMan->m_accounts = m_company.accounts;
    propMan->OnInitDialog();
    payroll->OnInitDialog();

    if (m_db->options.value(QStringLiteral("GlobalAccounting")) != QLatin1String("1")) {
        setDefaultButton->hide();
        useDefaultsCheck->hide();
    }
    OnUseDefaults();
    // Both buttons stay off after an incomplete read. OnSave tests the flag again, because
    // OnCommand can reach it without the button.
    saveButton->setEnabled(m_readWhole);
    setDefaultButton->setEnabled(m_readWhole);
    if (!m_readWhole)
        ht::PromptService::show(tr("The company's default accounts could not be read; they cannot be saved until the "
                                   "view is opened again."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Error);
    // Accounts and properties added in other windows while this view stays open.
    ht::refreshWhenShown(this, [this] { refreshLists(); });
}

void CCompDefaultsDlg::OnUseDefaults()
{
    // While the company follows the defaults its own accounts do not count, so their controls are
    // locked but keep what they show.
    const bool own = !useDefaultsCheck->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{bankBox, apBox, incomeBox, gstPaidBox, propMan, payroll})
        w->setEnabled(own);
}

std::map<QString, int> CCompDefaultsDlg::formAccounts()
{
    std::map<QString, int> chosen;
    const std::pair<QString, CDBCBox<CHARTOFACCOUNTS>*> boxes[] = {{QStringLiteral("bankid"), bankBox},
                                                                   {QStringLiteral("incomeid"), incomeBox},
                                                                   {QStringLiteral("apid"), apBox},
                                                                   {QStringLiteral("gst_paid"), gstPaidBox},
                                                                   {QStringLiteral("bank_ap"), bankApBox}};
    // A box with no account adds no key at all rather than a 0, so laying the result over other
    // accounts leaves theirs in place. Bank 12 and nothing else selected gives a map with the
    // single entry bankid = 12.
    for (const auto& [key, box] : boxes)
        if (const int account = accounting::chosenAccount(box))
            chosen[key] = account;
    return chosen;
}

bool CCompDefaultsDlg::OnCommand(int id)
{
    if (id != kSaveCommand)
        return false;
    OnSave();
    return true;
}

bool CCompDefaultsDlg::isCommandEnabled(int id) const { return id == kSaveCommand && m_db && m_readWhole; }

void CCompDefaultsDlg::OnSave()
{
    if (!m_db || !m_readWhole || m_company.GetID() <= 0)
        return;
    // The work goes on in a copy, so a failed save leaves m_company as it was.
    COMPANY target = m_company;
    for (const auto& [key, id] : formAccounts())
        target.accounts[key] = id;
    // The property goes into the same map as the accounts, under buildingid.
    if (CDBItem* property = propertyBox->GetCurData(); property && property->GetID() > 0)
        target.accounts[kBuildingKey] = property->GetID();
    propMan->GetAccounts(target);
    payroll->GetAccounts(target);

    // Following the defaults, the company takes them and the form's accounts
    // are not written; otherwise it keeps its own accounts from now on.
    const bool follows = useDefaultsCheck->isChecked();
    bool saved = false;
    {
        // The scope has its own block so that it has ended before a message is shown or the view
        // is closed.
        ht::TransactionScope scope(*m_db);
        // A failing first step skips the second, and either failure marks the whole scope as
        // failed, so flag and accounts change together.
        const bool written = follows ? target.SetUseDefaults(true) && accounting::ApplyCompanyDefaults(target)
                                     : target.SaveAccounts() && target.SetUseDefaults(false);
        if (!written)
            scope.fail();
        // Set before the lambda below copies target; any later, and the flag in m_company would be
        // stale.
        target.accounts[kUseDefaultsKey] = follows ? 1 : 0;
        // Only a commit moves the form's record on, so it keeps matching what is stored.
        scope.onCommit([this, target] { m_company = target; });
        saved = scope.commit();
    }
    if (!saved) {
        ht::PromptService::show(tr("The company's default accounts could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error);
        return;
    }
    ht::closeViewWindow(this);
}

void CCompDefaultsDlg::OnSetAsDefault()
{
    if (!m_db || !m_readWhole || m_company.GetID() <= 0)
        return;
    std::map<QString, int> shown = formAccounts();
    COMPANY scratch = m_company;
    propMan->GetAccounts(scratch);
    // insert keeps a key that is already there, so the form's accounts go in before those of the
    // tabs. propMan->m_accounts can hold more than the tab's own accounts, as load() gave it the
    // whole map: with bankid 15 selected here and 12 in that map, 15 stays.
    shown.insert(propMan->m_accounts.begin(), propMan->m_accounts.end());
    const std::map<QString, int> payrollAccounts = payroll->selectedAccounts();
    shown.insert(payrollAccounts.begin(), payrollAccounts.end());

    bool stored = false;
    {
        ht::TransactionScope scope(*m_db);
        // Zero from UpdateDefaults counts as failure. The options are written first, so
        // ApplyCompanyDefaults runs after them and within the same scope.
        if (UpdateDefaults(m_db, accounting::companyDefaultOptions(shown)) == 0
            || !accounting::ApplyCompanyDefaults(scratch))
            scope.fail();
        stored = scope.commit();
    }
    if (!stored)
        ht::PromptService::show(tr("The accounts could not be made the default accounts."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error);
}

void CCompDefaultsDlg::OnRenameFields()
{
    // The renaming view opens in the main window; the custom rows are read
    // again when the focus comes back here.
    ht::callAccountingEditor(ht::accounting::kRenameFields, m_db, this, 0, 0);
    // Set after the call, so focus changes during it do not use up the reload.
    m_reloadCustomLabels = true;
    update();
}

void CCompDefaultsDlg::onFocusGained()
{
    if (!m_reloadCustomLabels)
        return;
    // Cleared before the reload, so focus moves during it do not start another; the next one needs
    // a new renaming call.
    m_reloadCustomLabels = false;
    propMan->LoadCustomAccountFields();
}

bool CCompDefaultsDlg::event(QEvent* event)
{
    // The window can become active without a change of focus that the connection above acts on;
    // the flag keeps the two from reloading twice.
    if (event->type() == QEvent::WindowActivate)
        onFocusGained();
    return QWidget::event(event);
}

// Asks the main frame for the view of the user's current company.
HT_MODULE_EXPORT void CompDefaults(DBPERM* session, QWidget* /*parent*/, int first, int second)
{
    // Opens nothing itself: the two numbers go on as they came, and the view gets its company
    // later through OnUpdate.
    accounting::requestView(session, "CompDefaults", first, second);
}

HT_CHECK_EXPORT(ht::accounting::kCompDefaults, CompDefaults);
