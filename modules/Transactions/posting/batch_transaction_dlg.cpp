/*
 * Posts one charge to each current tenancy of a chosen property, as a flat amount or as a
 * percentage of the tenancy's monthly charges. The constructor lays out the fields, OnInitDialog
 * fills the lists, and the change handlers decide which amount box is open and when Perform may be
 * pressed. OnOK builds a pattern transaction and, within one retried database transaction, copies
 * it for each tenancy and hands the copy to ExecuteTransaction. One refused posting fails the
 * whole batch.
 */
#include "modules/Transactions/posting/batch_transaction_dlg.h"

#include "controls/parsed_edit.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_export.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "core/util/rounding.h"
#include "modules/Transactions/posting/code_day_fields.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

// The module's own posting entry (transactions_exports.cpp).
HT_MODULE_EXPORT int ExecuteTransaction(DBPERM* session, QWidget* parent, TRANSACTION* transaction);

// Builds the widgets and connects them but loads no records; the lists stay unfilled until
// OnInitDialog. Widgets are parented to the dialog, which deletes them, so the members are plain
// pointers.
CBatchTransactionDlg::CBatchTransactionDlg(DBPERM* db, QWidget* parent) : ht::Dialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("CBatchTransactionDlg"));
    setWindowTitle(tr("Create Multiple Transactions"));
    const transactions::CodeDayFields fields = transactions::makeCodeDayFields(this);
    m_property = fields.property;
    m_code = fields.code;
    m_date = fields.date;
    m_amount = new CParsedEdit(this);
    m_amount->setObjectName(QStringLiteral("amountEdit"));
    m_percentOfRent = new QCheckBox(tr("% of Rent"), this);
    m_percent = new CParsedEdit(this);
    m_percent->setObjectName(QStringLiteral("percentEdit"));
    // Matches the unticked box by hand: toggled fires on a change only, so OnPercentOfRent does
    // not run for the starting state.
    m_percent->setEnabled(false);
    descriptionEdit = new QLineEdit(this);
    descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
    performButton = new QPushButton(tr("&Perform"), this);
    performButton->setDefault(true);
    performButton->setEnabled(false);
    closeButton = new QPushButton(tr("&Close"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Property:"), this), 0, 0);
    layout->addWidget(m_property, 0, 1, 1, 3);
    layout->addWidget(new QLabel(tr("Transaction Type:"), this), 1, 0);
    layout->addWidget(m_code, 1, 1, 1, 3);
    layout->addWidget(new QLabel(tr("Date of transaction:"), this), 2, 0);
    layout->addWidget(m_date, 2, 1);
    layout->addWidget(new QLabel(tr("Amount $"), this), 3, 0);
    layout->addWidget(m_amount, 3, 1);
    layout->addWidget(m_percentOfRent, 3, 2);
    auto* percent = new QHBoxLayout;
    percent->addWidget(m_percent);
    percent->addWidget(new QLabel(tr("%"), this));
    layout->addLayout(percent, 3, 3);
    layout->addWidget(new QLabel(tr("Description"), this), 4, 0);
    layout->addWidget(descriptionEdit, 4, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(performButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons, 5, 0, 1, 4);
    layout->setColumnStretch(1, 1);
    resize(440, 200);

    connect(m_percentOfRent, &QCheckBox::toggled, this, [this] { OnPercentOfRent(); });
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (CDBList* box : {static_cast<CDBList*>(m_property), static_cast<CDBList*>(m_code)})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { OnSelChange(); });
    connect(performButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CBatchTransactionDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    // An amount left at 0.00 posts nothing, since OnOK skips charges of half a cent or less.
    for (CParsedEdit* edit : {m_amount, m_percent}) {
        edit->SetType(CParsedEdit::Amount);
        edit->setText(QStringLiteral("0.00"));
    }
    m_code->SetData(m_db, false);
    m_property->SetData(m_db, false);
    // A box holding one record selects it as it fills; Perform still waits for the user's choice.
    performButton->setEnabled(false);
    return true;
}

// Keeps just one of the two amount boxes open, the same one OnOK will read; the closed box keeps
// its text.
void CBatchTransactionDlg::OnPercentOfRent()
{
    const bool percent = m_percentOfRent->isChecked();
    m_amount->setEnabled(!percent);
    m_percent->setEnabled(percent);
}

// Also runs while the lists fill, which is why OnInitDialog disables Perform again afterwards.
void CBatchTransactionDlg::OnSelChange()
{
    performButton->setEnabled(m_property->currentIndex() >= 0 && m_code->currentIndex() >= 0);
}

void CBatchTransactionDlg::OnOK()
{
    const int property = m_property->GetData();
    const int code = m_code->GetData();
    // Without a real property and code the dialog stays open and nothing is posted.
    if (!m_db || property <= 0 || code <= 0)
        return;
    const bool percentOfRent = m_percentOfRent->isChecked();
    // One number serves both modes. Ticked, 5 for a tenancy charged 1000 rent, 50 parking and 25
    // extra posts 53.75; unticked, it posts 5.00 to each tenancy.
    const double entered = CNumber::parseDouble((percentOfRent ? m_percent : m_amount)->text());

    TRANSACTION pattern;
    pattern.Code = code;
    pattern.system_id = code;
    pattern.date = COleDateTime(m_date->date().startOfDay());
    pattern.action = ht::transactions::ACTION_ADD;
    // PostTransactionAccounting takes 0 as no deposit: with no split lines, a charge of 100 gets a
    // default credit line of -100 and a default debit line of 100.
    pattern.DepositID = 0;
    pattern.invoice_owner = 1;
    pattern.direct_debit() = 0;
    pattern.Notes = descriptionEdit->text();

    // Run whole again when its commit lost to another client's (a tenant's balance).
    const bool saved = ht::retryingConflicts(*m_db, [&](ht::TransactionScope& scope) {
        // A tenancy whose file charges the provincial tax pays it on this
        // charge too, unless the charge's type is kept out of that tax: the
        // posting adds the tax row after the charge, as for one entered alone.
        CResultSet tenancies = scope.select(ht::sql(
            "SELECT tenantid,rentcharge,parkingcharge,extracharge, EXISTS(SELECT 1 FROM chargetenant ct, chargelist "
            "cl WHERE ct.tenantid = tenantinfo.id AND cl.id = ct.chargeid AND cl.prov_tax = 1) AND NOT EXISTS(SELECT "
            "1 FROM codes c, chargelist cl WHERE c.id = ? AND cl.id = c.ledger_id AND cl.exclude_from_prov = 1) AS "
            "taxed from apts inner join tenantinfo on tenantinfo.id = apts.tenantid where buildingid = ? and "
            "indatabase>=0 and tenantid is not null and tenantid != 0",
            code, property));
        // The loop also stops once the scope has failed, so no further tenancy is posted on it.
        for (CRow row = tenancies.GetNextRow(); row && scope.ok(); row = tenancies.GetNextRow()) {
            // A posting hands back its own lines and deposit mark: each tenancy starts from the pattern.
            TRANSACTION transaction = pattern;
            // The percentage of the whole monthly charge, to the cent.
            transaction.Amount = percentOfRent
                ? cround(entered / 100.0 * (row(1).doubleVal() + row(2).doubleVal() + row(3).doubleVal()), 0.01, 0)
                : entered;
            // Columns are read by position: 0 the tenancy, 1 to 3 the charges, 4 the tax flag.
            // Reordering the SELECT means changing these indexes too.
            transaction.TenantID = row(0).intVal();
            transaction.OccupantID = 0;
            transaction.Type = QStringLiteral("None");
            transaction.charge_tax() = row(4).intVal() != 0 ? 1 : 0;
            // The size is tested without the sign, so a negative amount is posted too. Any result
            // but 1 ends the batch as failed.
            if (std::abs(transaction.Amount) > 0.005 && ExecuteTransaction(m_db, this, &transaction) != 1)
                return false;
        }
        // Tells a list read to its end from a loop cut short by a failed scope.
        return scope.ok();
    });
    if (!saved) {
        // Nothing stands, so running the batch again charges nobody twice.
        ht::PromptService::show(tr("The transactions could not be added; nothing was posted."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        // The dialog stays open with its entries, ready for another try.
        return;
    }
    ht::PromptService::show(tr("Transactions successfully added."), ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    EndDialog(IDOK);
}
