/*
 * Shows the GST/HST owed for the chosen company, property and dates, and turns it into a vendor
 * invoice on request. A change of company, property or date runs Recalculate, which reads the
 * controls through period(), sums through m_remittance, keeps the net in m_shownNetCents and
 * renews the automatic invoice number. OnCreatePayment hands the same period and that kept net to
 * GstRemittance::create, so the figure on screen is the one checked against the ledger.
 * OnInitDialog has to fill the company box before the first calculation, since period() takes the
 * company from it.
 */
#include "modules/accounting/tax/gst_calc_dlg.h"

#include "controls/date_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/reports/reports_exports.h"
#include "core/util/money_cents.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using accounting::GstPeriod;
using accounting::GstRemittance;

// OnCompanyChanged inserts the entry at this index and period() recognises the choice by it, so
// the two must agree.
constexpr int kNoneRow = 1;  // "[None]": the company's entries of no property

// Spaces removed, the first ten characters.
QString numberPart(const QString& name) { return QString(name).remove(QLatin1Char(' ')).left(10); }

}  // namespace

// Builds and connects the controls; the lists are filled later, in OnInitDialog. `session` must
// not be null, because m_remittance is constructed from the dereferenced pointer.
CGSTCalcDlg::CGSTCalcDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), companyBox(new CDBCBox<COMPANY>(this)), propertyBox(new CDBCBox<BUILDING>(this)),
      vendorBox(new CDBCBox<VENDOR>(this)), fromEdit(new ht::DateEdit(QDate::currentDate(), this)),
      toEdit(new ht::DateEdit(QDate::currentDate(), this)),
      invoiceDateEdit(new ht::DateEdit(QDate::currentDate(), this)),
      dueDateEdit(new ht::DateEdit(QDate::currentDate(), this)), totalEdit(new QLineEdit(this)),
      numberEdit(new QLineEdit(this)), assignCheck(new QCheckBox(tr("Assign Automatically"), this)),
      previewLink(new CWndHyperlink(this)), createButton(new QPushButton(tr("Create Payment"), this)),
      m_db(session), m_restrictions{{QStringLiteral("companyid"), QString::number(GetCurrentCompany(session))}},
      m_remittance(*session)
{
    setObjectName(QStringLiteral("CGSTCalcDlg"));
    setWindowTitle(tr("GST/HST Calculation"));
    // Recalculate alone writes the total, which keeps the text in step with m_shownNetCents.
    totalEdit->setReadOnly(true);
    previewLink->setText(tr("Preview Report"));
    createButton->setDefault(true);

    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(tr("Company"), this), 0, 0);
    choice->addWidget(companyBox, 0, 1);
    choice->addWidget(new QLabel(tr("Property"), this), 1, 0);
    choice->addWidget(propertyBox, 1, 1);
    choice->addWidget(new QLabel(tr("CRA Vendor"), this), 2, 0);
    choice->addWidget(vendorBox, 2, 1);
    choice->setColumnStretch(1, 1);

    auto* periodGroup = new QGroupBox(tr("Calculation Period"), this);
    auto* periodLayout = new QGridLayout(periodGroup);
    periodLayout->addWidget(new QLabel(tr("From"), periodGroup), 0, 0);
    periodLayout->addWidget(fromEdit, 0, 1);
    periodLayout->addWidget(new QLabel(tr("To"), periodGroup), 0, 2);
    periodLayout->addWidget(toEdit, 0, 3);

    auto* invoice = new QGridLayout;
    invoice->addWidget(new QLabel(tr("Date of Invoice"), this), 0, 0);
    invoice->addWidget(invoiceDateEdit, 0, 1);
    invoice->addWidget(new QLabel(tr("Due Date"), this), 0, 2);
    invoice->addWidget(dueDateEdit, 0, 3);
    auto* advice = new QLabel(tr("It is recommended for the invoice date to be the last day of the calculated period."),
                              this);
    advice->setWordWrap(true);
    invoice->addWidget(advice, 1, 0, 1, 4);
    invoice->addWidget(new QLabel(tr("Total Amount"), this), 2, 0);
    invoice->addWidget(totalEdit, 2, 1);
    invoice->addWidget(new QLabel(tr("Invoice Number"), this), 3, 0);
    invoice->addWidget(numberEdit, 3, 1);
    invoice->addWidget(assignCheck, 3, 2, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previewLink);
    buttons->addStretch();
    buttons->addWidget(createButton);
    auto* close = new QPushButton(tr("Close"), this);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(periodGroup);
    layout->addLayout(invoice);
    layout->addLayout(buttons);

    // QComboBox::activated comes only from a user's choice, so filling the boxes and selecting
    // rows in code starts no extra calculation.
    connect(companyBox, &QComboBox::activated, this, [this] { OnCompanyChanged(); });
    connect(propertyBox, &QComboBox::activated, this, [this] { Recalculate(); });
    // dateChanged also fires when code sets a date; the starting dates were given before this
    // connection and so start no calculation.
    connect(fromEdit, &QDateEdit::dateChanged, this, [this] { Recalculate(); });
    connect(toEdit, &QDateEdit::dateChanged, this, [this] { Recalculate(); });
    connect(assignCheck, &QCheckBox::clicked, this, [this] { AssignInvoiceNumber(); });
    connect(createButton, &QPushButton::clicked, this, [this] { OnCreatePayment(); });
    // The link reports a code with its signal; the report opens for this one and other codes are
    // ignored.
    connect(previewLink, &CWndHyperlink::notifyParent, this, [this](int code) {
        if (code == CWndHyperlink::kIncompleteTarget)
            OnPreviewReport();
    });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CGSTCalcDlg::OnInitDialog()
{
    companyBox->SetData(m_db, false);
    companyBox->SetCurSelData(m_restrictions[QStringLiteral("companyid")].toInt(), 0);
    // Ticked before OnCompanyChanged, whose Recalculate ends in AssignInvoiceNumber and reads the
    // box. setChecked does not emit clicked, so the number is assigned once, by that path.
    assignCheck->setChecked(true);
    OnCompanyChanged();
    return ht::Dialog::OnInitDialog();
}

void CGSTCalcDlg::OnCompanyChanged()
{
    std::map<QString, QString> properties;
    // With hide_buildings above zero the property list is limited to the session's company;
    // otherwise the map stays empty and passes no restriction.
    if (m_db && m_db->options.value(QStringLiteral("hide_buildings")).toInt() > 0)
        properties = m_restrictions;
    propertyBox->SetData(m_db, properties, true);
    // The special rows go in after the list is filled and in this order: the first takes row 0 and
    // is selected, then "[None]" goes in at row 1 and pushes the real properties down without
    // moving the selection.
    propertyBox->insertItem(0, tr("[All Company Properties]"));
    propertyBox->SetItemData(0, -1);
    propertyBox->SetCurSelData(-1, 0);
    propertyBox->insertItem(kNoneRow, tr("[None]"));
    propertyBox->SetItemData(kNoneRow, -2);
    vendorBox->SetData(m_db, m_restrictions, true);
    Recalculate();
}

GstPeriod CGSTCalcDlg::period() const
{
    GstPeriod shown;
    shown.companyId = companyBox->GetData();
    const int property = propertyBox->GetData();
    // A value of 1 or more is a real property. Below that the row index decides: row 1 means
    // entries of no property, and anything else, an empty selection included, means all of them.
    shown.propertyId = property >= 1              ? property
        : propertyBox->currentIndex() == kNoneRow ? GstPeriod::kNoProperty
                                                  : GstPeriod::kAllProperties;
    shown.from = fromEdit->date();
    shown.to = toEdit->date();
    return shown;
}

void CGSTCalcDlg::Recalculate()
{
    // A calculation that fails shows a net of zero, the same as a period without entries. create()
    // sums again, so a kept zero is refused there if the real net differs.
    const auto totals = m_db ? m_remittance.calculate(period()) : std::nullopt;
    m_shownNetCents = totals ? totals->netCents() : 0;
    totalEdit->setText(centsText(m_shownNetCents));
    AssignInvoiceNumber();
}

void CGSTCalcDlg::AssignInvoiceNumber()
{
    // The field can be edited only while automatic numbering is off; the last assigned number then
    // stays in it as a starting point.
    numberEdit->setEnabled(!assignCheck->isChecked());
    if (!assignCheck->isChecked())
        return;
    // Year and month of the period's end, then the shortened company name: 31 March 2014 and
    // "Maple Holdings" give "1403MapleHoldi".
    QString number = toEdit->date().toString(QStringLiteral("yyMM")) + numberPart(companyBox->currentText());
    // Only a real property adds its name, so the captions of the two special rows never get into a
    // number.
    if (propertyBox->GetData() >= 1)
        number += numberPart(propertyBox->currentText());
    numberEdit->setText(number);
}

void CGSTCalcDlg::OnCreatePayment()
{
    const auto tell = [this](const QString& text) {
        ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    };
    if (!vendorBox->GetCurData()) {
        tell(tr("You must select a valid vendor."));
        vendorBox->setFocus();
        return;
    }
    accounting::GstInvoice invoice{vendorBox->GetData(), invoiceDateEdit->date(), dueDateEdit->date(),
                                   numberEdit->text()};
    // The kept net goes along as the amount the user saw; create() writes the invoice only if its
    // own sum still equals it.
    switch (m_remittance.create(period(), invoice, m_shownNetCents)) {
    case GstRemittance::Outcome::Created: tell(tr("Invoice created successfully.")); return;
    case GstRemittance::Outcome::Duplicate:
        tell(tr("An invoice for this vendor already exists for the selected invoice number. Please try a different "
                "number."));
        return;
    case GstRemittance::Outcome::TotalChanged:
        // create() has already stored the new totals when it refuses for this reason. They are
        // read here before Recalculate, which sums once more and replaces them.
        tell(tr("The amounts have changed since the total was shown: it is now %1. No invoice was created; check the "
                "total and create the payment again.")
                 .arg(centsText(m_remittance.totals().netCents())));
        // Renews m_shownNetCents as well as the text; without it the next attempt would compare
        // with the old net and be refused again.
        Recalculate();
        return;
    case GstRemittance::Outcome::NoPayablesAccount:
        tell(tr("No accounts payable account is set for the selected property or company. No invoice was created."));
        return;
    case GstRemittance::Outcome::VendorGone:
        tell(tr("The selected vendor no longer exists. No invoice was created."));
        return;
    case GstRemittance::Outcome::Failed: tell(tr("The invoice could not be created. Nothing was written.")); return;
    }
}

void CGSTCalcDlg::OnPreviewReport()
{
    const GstPeriod shown = period();
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    // Company and dates come from period(), the dates as yyyy-MM-dd. The property is the box's own
    // value, not the propertyId that period() derives from it.
    print.callIfBound(m_db, this,
                      QStringLiteral("Report Name=GST/HST Return Preview;HT_CompanyList=%1;HT_BuildingList=%2;"
                                     "HT_Date_Start_Date=%3;HT_Date_End_Date=%4")
                          .arg(shown.companyId)
                          .arg(propertyBox->GetData())
                          .arg(shown.from.toString(Qt::ISODate), shown.to.toString(Qt::ISODate)));
}
