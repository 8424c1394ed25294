/*
 * Lets the user choose vendor, expense account and date, then has ManagerInvoice write the invoice
 * from the lines the opener handed over. The constructor only builds the controls; OnInitDialog
 * fills them from the members the opener set, so those must be in place before DoModal. OnOK
 * closes the dialog once create has returned without failure, and leaves it open with the entries
 * intact otherwise.
 */
#include "modules/accounting/owners/create_manager_invoice.h"

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "core/text/number.h"
#include "platform/prompt_service.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The estimate beside the total; the invoice takes the rate of the company's province.
constexpr double kShownGstRate = 0.13;
}  // namespace

CCreateManagerInvoice::CCreateManagerInvoice(QWidget* parent)
    : ht::Dialog(parent), vendorBox(new CDBCBox<VENDOR>(this)), totalEdit(new CParsedEdit(this)),
      gstEdit(new QLineEdit(this)), dateEdit(new ht::DateEdit(QDate::currentDate(), this)),
      accountBox(new CDBCBox<CHARTOFACCOUNTS>(this)), createButton(new QPushButton(tr("Create"), this)),
      cancelButton(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("CCreateManagerInvoice"));
    setWindowTitle(tr("Create Invoice"));
    gstEdit->setReadOnly(true);
    createButton->setDefault(true);

    auto* form = new QGridLayout;
    const std::pair<QString, QWidget*> rows[] = {{tr("Manager Vendor"), vendorBox},
                                                 {tr("Total Invoice Amount"), totalEdit},
                                                 {tr("GST"), gstEdit},
                                                 {tr("Date of Invoice"), dateEdit},
                                                 {tr("Expense Account"), accountBox}};
    int row = 0;
    for (const auto& [caption, widget] : rows) {
        form->addWidget(new QLabel(caption, this), row, 0);
        form->addWidget(widget, row++, 1);
    }
    form->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(createButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(createButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Both signals lead to showGst, which recalculates the estimate from the total alone. Typing
    // another total changes no invoice line.
    connect(totalEdit, &QLineEdit::textChanged, this, [this] { showGst(); });
    connect(vendorBox, &QComboBox::currentIndexChanged, this, [this] { showGst(); });
}

bool CCreateManagerInvoice::OnInitDialog()
{
    // The restriction is built here and not in the constructor because companyId gets its value
    // only after construction. Both boxes are filled under it.
    m_restrictions = {{QStringLiteral("companyid"), QString::number(companyId)}};
    totalEdit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    totalEdit->setText(total);
    vendorBox->SetData(session, m_restrictions, true);
    accountBox->SetData(session, m_restrictions, true);
    showGst();
    return true;
}

void CCreateManagerInvoice::showGst()
{
    // A total of 200 shows 26 here, 200 times 0.13. The figure is for display and is not passed to
    // create.
    gstEdit->setText(ht::moneyText(totalEdit->GetWindowTextNum() * kShownGstRate));
}

void CCreateManagerInvoice::OnOK()
{
    if (!session)
        return;
    // Either pointer is null while its box has no current entry, so both are checked before their
    // ids are read.
    const CDBItem* vendor = vendorBox->GetCurData();
    const CDBItem* account = accountBox->GetCurData();
    if (!vendor || !account) {
        ht::PromptService::show(tr("You must select a valid vendor and expense account."), ht::PromptButtons::Ok,
                                ht::PromptIcon::None, this);
        return;
    }
    const QDate day = dateEdit->date();
    // The invoice date is passed as midnight of the chosen day, with no time part.
    const int number = ManagerInvoice(*session).create(vendor->GetID(), account->GetID(), companyId,
                                                       COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0),
                                                       lines);
    // A negative number is the only failure. The dialog stays open so that the user can change the
    // entries and try again.
    if (number < 0) {
        ht::PromptService::show(tr("The invoice could not be created. Nothing was written."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    // Zero means that there were no lines to bill: the dialog then closes without a message, as no
    // invoice number exists to report.
    if (number > 0)
        ht::PromptService::show(tr("Invoice created successfully. It is invoice #%1").arg(number),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    EndDialog(IDOK);
}
