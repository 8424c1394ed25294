/*
 * Lets the user pick a bank account and a statement date, shows the balances around that date and,
 * once confirmed, reopens the lines reconciled on it. A change of account or date leads to
 * ShowBalances(), which only reads; OnOK() does the writing through accounting::unreconcile(). The
 * company is fixed when the dialog is built, and the session may be null, so each method that uses
 * it tests it first.
 */
#include "modules/accounting/reconciliation/unreconcile_dlg.h"

#include "controls/date_edit.h"
#include "core/accounting/lookups.h"
#include "core/text/number.h"
#include "modules/accounting/frame/are_you_sure.h"
#include "modules/accounting/reconciliation/unreconcile.h"
#include "platform/prompt_service.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

CUnreconcileDlg::CUnreconcileDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), accountBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      statementDate(new ht::DateEdit(QDate::currentDate(), this)), startingBalance(new QLabel(this)),
      clearedBalance(new QLabel(this)), unreconcileButton(new QPushButton(tr("Unreconcile"), this)),
      cancelButton(new QPushButton(tr("Cancel"), this)), m_db(session), m_companyId(GetCurrentCompany(session))
{
    setObjectName(QStringLiteral("CUnreconcileDlg"));
    setWindowTitle(tr("Bank Reconciliation"));
    startingBalance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    clearedBalance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("Account:"), this), 0, 0);
    fields->addWidget(accountBox, 0, 1);
    fields->addWidget(new QLabel(tr("Date of Bank Statement"), this), 1, 0);
    fields->addWidget(statementDate, 1, 1);
    fields->addWidget(new QLabel(tr("Starting Balance"), this), 2, 0);
    fields->addWidget(startingBalance, 2, 1);
    fields->addWidget(new QLabel(tr("Cleared Balance:"), this), 3, 0);
    fields->addWidget(clearedBalance, 3, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(unreconcileButton);
    buttons->addWidget(cancelButton);
    // Enter presses Cancel, so the lines are not reopened by a stray key.
    cancelButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // The box reports several things through one signal; only a changed selection needs new
    // balances.
    connect(accountBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            ShowBalances();
    });
    connect(statementDate, &QDateEdit::dateChanged, this, [this] { ShowBalances(); });
    connect(unreconcileButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CUnreconcileDlg::OnInitDialog()
{
    if (!m_db)
        return true;
    std::map<QString, QString> restrictions{{QStringLiteral("companyid"), QString::number(m_companyId)}};
    // Holds back the box's signals until this method returns, so filling it does not run
    // ShowBalances().
    const QSignalBlocker quiet(accountBox);
    // A company's only account comes chosen.
    accountBox->SetData(m_db, restrictions, false);
    return true;
}

void CUnreconcileDlg::ShowBalances()
{
    // Without a session or a chosen account the labels keep the text they had.
    if (!m_db || accountBox->currentIndex() < 0 || !accountBox->GetCurData())
        return;
    const accounting::ReconciledBalances balances =
        accounting::reconciledBalances(*m_db, m_companyId, accountBox->GetData(),
                                       COleDateTime::fromDate(statementDate->date()));
    startingBalance->setText(ht::moneyText(balances.starting));
    clearedBalance->setText(ht::moneyText(balances.cleared));
}

void CUnreconcileDlg::OnOK()
{
    if (!accounting::areYouSure(this, tr("Are you sure you would like to unreconcile all the selected items?"),
                                ht::PromptIcon::Question))
        return;
    const int account = accountBox->currentIndex() < 0 ? -1 : accountBox->GetData();
    // A null session gives -1 as well, so it ends in the same error message as a failed update.
    const int reopened = m_db
        ? accounting::unreconcile(*m_db, m_companyId, account, COleDateTime::fromDate(statementDate->date()))
        : -1;
    // Only a negative number is a failure, and it leaves the dialog open for another try. A count
    // of 0 means that no line matched; it is reported as a success and closes the dialog.
    if (reopened < 0) {
        ht::PromptService::show(tr("The items could not be unreconciled; nothing was changed."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
        return;
    }
    ht::PromptService::show(tr("%1 item(s) successfully unreconciled").arg(reopened), ht::PromptButtons::Ok,
                            ht::PromptIcon::None, this);
    EndDialog(IDOK);
}
