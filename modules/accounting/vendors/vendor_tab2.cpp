/*
 * Shows and reads back a vendor's terms, discount, tax, deposit and WSIB settings, draws its
 * recent payments, and keeps its bank details. SetData fills the page and forgets any bank details
 * held before; GetData copies the settings into a VENDOR but leaves the bank details out. Those
 * travel separately through m_bank: OnBankInfo hands it to the bank editor, readBank fills it from
 * the database, and SaveBankInfo seals and writes it. The sign of m_bank.id decides what is
 * written: below 0 nothing, 0 a new row, above 0 a change to that row.
 */
#include "modules/accounting/vendors/vendor_tab2.h"

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "controls/people/bank_info_edit.h"
#include "controls/t_group_box.h"
#include "core/crypto/bank_info_fields.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/people/vendor.h"
#include "core/records/sql_statement.h"
#include "core/util/month_arithmetic.h"
#include "modules/accounting/chart/monthly_bars.h"
#include "modules/accounting/vendors/vendor_payment_months.h"
#include "platform/dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The terms buttons by the due type each stands for.
enum VendorTerms { DayOfMonth = 0, Days = 1, EndOfMonth = 2 };

}  // namespace

CVendorTab2::CVendorTab2(QWidget* parent)
    : QWidget(parent), dayOfMonthRadio(new QRadioButton(tr("Due on day of &month"), this)),
      daysRadio(new QRadioButton(tr("Due in # of &days"), this)),
      endOfMonthRadio(new QRadioButton(tr("Due at &end of month"), this)), dueEdit(new CParsedEdit(this)),
      dueLabel(new QLabel(tr("of next month"), this)), discountDaysEdit(new CParsedEdit(this)),
      discountEdit(new CParsedEdit(this)), taxBox(new QComboBox(this)),
      directDepositCheck(new QCheckBox(tr("Direct Deposits"), this)),
      wsibCheck(new QCheckBox(tr("WSIB Expiration"), this)), wsibEdit(new ht::DateEdit(this)),
      paymentChart(new accounting::MonthlyBars(this)), bankButton(new QPushButton(tr("Bank Info"), this))
{
    setObjectName(QStringLiteral("CVendorTab2"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::Page);

    auto* terms = new CTGroupBox(tr("Terms"), this);
    auto* termsLayout = new QGridLayout(terms);
    termsLayout->addWidget(dayOfMonthRadio, 0, 0, 1, 3);
    termsLayout->addWidget(daysRadio, 1, 0, 1, 3);
    termsLayout->addWidget(endOfMonthRadio, 2, 0, 1, 3);
    termsLayout->addWidget(new QLabel(tr("Due on the"), terms), 3, 0);
    termsLayout->addWidget(dueEdit, 3, 1);
    termsLayout->addWidget(dueLabel, 3, 2);
    // The button ids are the due types themselves, so idClicked hands onTerms a value that can be
    // compared with the stored due_type directly.
    auto* termsGroup = new QButtonGroup(this);
    termsGroup->addButton(dayOfMonthRadio, DayOfMonth);
    termsGroup->addButton(daysRadio, Days);
    termsGroup->addButton(endOfMonthRadio, EndOfMonth);

    auto* other = new QGridLayout;
    other->addWidget(new QLabel(tr("Discount in"), this), 0, 0);
    other->addWidget(discountDaysEdit, 0, 1);
    other->addWidget(new QLabel(tr("days"), this), 0, 2);
    other->addWidget(new QLabel(tr("Discount %"), this), 1, 0);
    other->addWidget(discountEdit, 1, 1);
    other->addWidget(new QLabel(tr("Taxes recoverable:"), this), 2, 0);
    other->addWidget(taxBox, 2, 1, 1, 2);
    other->addWidget(directDepositCheck, 3, 0, 1, 3);
    other->addWidget(wsibCheck, 4, 0);
    other->addWidget(wsibEdit, 4, 1, 1, 2);
    other->addWidget(bankButton, 5, 0);
    other->setColumnStretch(1, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(terms);
    top->addLayout(other, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(paymentChart, 1);

    paymentChart->setTitle(tr("Payment Summary"));
    dueEdit->SetType(CParsedEdit::NineChars);
    discountDaysEdit->SetType(CParsedEdit::NineChars);
    discountEdit->SetType(CParsedEdit::Amount);
    // The page starts disabled. This runs before the connections below, so no handler is called
    // during the set-up.
    Enable(false);

    // idClicked fires for the user's clicks only, so SetData calls onTerms itself. toggled also
    // fires when code changes the box, but only on a real change of state.
    connect(termsGroup, &QButtonGroup::idClicked, this, [this](int type) { onTerms(type); });
    connect(wsibCheck, &QCheckBox::toggled, this, [this](bool on) { wsibEdit->setEnabled(on && wsibCheck->isEnabled()); });
    connect(bankButton, &QPushButton::clicked, this, [this] { OnBankInfo(); });
}

void CVendorTab2::onTerms(int type)
{
    // At the end of the month the number has no use: the label keeps its last text and the edit is
    // disabled below.
    if (type == DayOfMonth)
        dueLabel->setText(tr("of next month"));
    else if (type == Days)
        dueLabel->setText(tr("days"));
    // The page is enabled exactly when its first terms button is.
    dueEdit->setEnabled(type != EndOfMonth && type >= 0 && dayOfMonthRadio->isEnabled());
    update();
}

void CVendorTab2::Enable(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{dayOfMonthRadio, daysRadio, endOfMonthRadio,
                                                      directDepositCheck, wsibCheck, dueEdit, discountDaysEdit,
                                                      discountEdit, taxBox, bankButton})
        w->setEnabled(on);
    // The date can be edited only while its box is checked, so it is left out of the loop and
    // follows both conditions.
    wsibEdit->setEnabled(on && wsibCheck->isChecked());
}

void CVendorTab2::SetData(const VENDOR& vendor)
{
    // Remembered for readBank, which runs later, when the bank editor asks for the stored details.
    m_vendorId = vendor.GetID();
    // Drops the previous vendor's bank details; kept, they could be written under this vendor's ID
    // by the next save.
    m_bank = BANKINFO();
    const int type = vendor.due_type;
    for (QRadioButton* radio : {dayOfMonthRadio, daysRadio, endOfMonthRadio}) {
        // Unchecking one of an exclusive group takes the group out of exclusivity for the moment.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    if (type == DayOfMonth)
        dayOfMonthRadio->setChecked(true);
    else if (type == Days)
        daysRadio->setChecked(true);
    else if (type == EndOfMonth)
        endOfMonthRadio->setChecked(true);
    // Types 0 and 1 pass unchanged and all others become EndOfMonth, so an unknown type, say 7,
    // disables the due edit instead of claiming a meaning for its number.
    onTerms(type >= DayOfMonth && type <= Days ? type : EndOfMonth);
    dueEdit->SetWindowTextNum(long(vendor.due_days));
    discountDaysEdit->SetWindowTextNum(long(vendor.discount_days));
    discountEdit->SetWindowTextNum(vendor.discount_percent, 2);
    directDepositCheck->setChecked(vendor.direct_payment != 0);
    // The check box has no column of its own: a valid date means checked, and GetData writes a
    // null date when it is unchecked.
    const bool hasWsib = vendor.wsib.GetStatus() == COleDateTime::valid;
    wsibCheck->setChecked(hasWsib);
    if (hasWsib)
        wsibEdit->setDate(vendor.wsib.toDate());
    // Needed besides the toggled handler, which stays silent when two vendors in a row have the
    // same check state.
    wsibEdit->setEnabled(hasWsib && wsibCheck->isEnabled());
    fillChart(vendor.GetID());
    fillTaxes(vendor.Province, vendor.tax_id);
}

void CVendorTab2::fillChart(int vendorId)
{
    // Cleared before the session is tested, so that without a database the chart is empty instead
    // of showing the vendor before.
    paymentChart->clear();
    if (!m_db)
        return;
    const QDate today = QDate::currentDate();
    for (const accounting::PaymentMonth& month :
         accounting::paymentMonths(accounting::vendorMonthTotals(*m_db, vendorId), today))
        paymentChart->addBar(MonthName(month.month), month.amount);
}

void CVendorTab2::fillTaxes(int province, int taxId)
{
    taxBox->clear();
    if (!m_db)
        return;
    // The added row offers "None" as tax 0, and its order_id of -1 puts it ahead of types numbered
    // from 0 up. Only the tax types of the vendor's province are listed.
    CResultSet taxes = m_db->MakeResultSet(
        ht::sql("SELECT 0 AS id, 'None' AS name, -1 AS order_id UNION ALL SELECT id, name, order_id FROM tax_types "
                "WHERE province = ? ORDER BY order_id",
                province));
    for (CRow row = taxes.GetNextRow(); row; row = taxes.GetNextRow())
        taxBox->addItem(row("name").str(), row("id").intVal());
    // A tax_id that is not in this list gives findData -1, which leaves the box without a
    // selection; GetData then stores 0, the same as "None".
    taxBox->setCurrentIndex(taxBox->findData(taxId));
}

void CVendorTab2::GetData(VENDOR* vendor) const
{
    vendor->direct_payment = directDepositCheck->isChecked() ? 1 : 0;
    // No terms button checked (a type stored outside the three): the stored type stays.
    if (dayOfMonthRadio->isChecked())
        vendor->due_type = DayOfMonth;
    else if (daysRadio->isChecked())
        vendor->due_type = Days;
    else if (endOfMonthRadio->isChecked())
        vendor->due_type = EndOfMonth;
    vendor->due_days = short(dueEdit->GetWindowTextNum());
    vendor->discount_days = short(discountDaysEdit->GetWindowTextNum());
    vendor->discount_percent = discountEdit->GetWindowTextNum();
    // Without a selection currentData is not asked; 0 stands for no tax, and the next line turns a
    // negative id into 0 too.
    const int tax = taxBox->currentIndex() < 0 ? 0 : taxBox->currentData().toInt();
    vendor->tax_id = short(tax < 0 ? 0 : tax);
    vendor->wsib = wsibCheck->isChecked() ? COleDateTime::fromDate(wsibEdit->date()) : ht::nullDate();
}

void CVendorTab2::OnBankInfo()
{
    if (!m_db)
        return;
    // readBank is passed as a callback because the stored details can be opened only once a
    // password is known. This method writes nothing to the database itself; that is left to
    // SaveBankInfo.
    ht::editBankInfo(
        *m_db, this, m_bank, VendorSave::kBankPerson, m_bank.id < 0,
        [this](const QString& password) { return readBank(password); }, ht::MissingBankPassword::Silent);
}

// The vendor must already be written when this is called, because its ID goes into account_id and
// links the bank row to it. The outcomes are those of VendorSave, so a failure here can be handed
// on as the result of the whole save.
VendorSave::Outcome CVendorTab2::SaveBankInfo(VENDOR vendor)
{
    // No details were loaded or entered, or the stored ones did not open, so there is nothing to
    // write and that counts as success.
    if (m_bank.id < 0)
        return VendorSave::Outcome::Saved;
    ht::TransactionScope scope(*m_db);
    // No key, a field too wide for its column or a password replaced meanwhile: nothing of the vendor is written.
    const CBankFieldCipher cipher(*m_db, m_db->options.value(QStringLiteral("bank_password")));
    // Sealing comes before any statement, so on failure the method leaves without having touched
    // bank_information. KeyChanged is passed on as its own outcome, and every other failure
    // becomes Failed.
    const ht::SealedBankFields sealed = ht::sealBankFields(scope, cipher, m_bank);
    if (sealed.outcome != ht::BankSeal::Sealed)
        return sealed.outcome == ht::BankSeal::KeyChanged ? VendorSave::Outcome::KeyChanged
                                                          : VendorSave::Outcome::Failed;
    const ht::StoredBankFields& stored = sealed.fields;
    // The columns a new row and a changed one both write.
    const ht::SqlFragment columns =
        ht::sql("name = ?, institution = ?, branch = ?, account = ?, person_type = ?, account_id = ?", stored.name,
                stored.institution, stored.branch, stored.account, VendorSave::kBankPerson, vendor.GetID());
    const bool written = m_bank.id == 0
        ? scope.run(ht::sql("INSERT INTO bank_information SET ?", columns))
        : scope.run(ht::sql("UPDATE bank_information SET ? WHERE ID = ?", columns, m_bank.id));
    // The commit is tried only after the statement succeeded; a failed commit counts as a failed
    // save as well.
    return written && scope.commit() ? VendorSave::Outcome::Saved : VendorSave::Outcome::Failed;
}

bool CVendorTab2::readBank(const QString& password)
{
    // Reset first, so that whichever way the method ends, no details from an earlier reading
    // remain.
    m_bank = BANKINFO();
    // A vendor not yet stored has no ID that bank rows could point to, so empty details are a
    // success here and no query is run.
    if (m_vendorId <= 0)
        return true;
    CResultSet stored = m_db->MakeResultSet(
        ht::sql("SELECT id, name, institution, branch, account FROM bank_information WHERE account_id = ? AND "
                "person_type = ?",
                m_vendorId, VendorSave::kBankPerson),
        this);
    const CBankFieldCipher cipher(*m_db, password);
    // The last row wins. A field that does not open is not shown, nor later written over with an empty one.
    BANKINFO loaded;
    // Rows are read into a local copy, and m_bank receives it only after every row has opened. One
    // row that fails ends the reading, even when others before it opened.
    for (CRow row = stored.GetNextRow(); row; row = stored.GetNextRow()) {
        loaded.id = row("id").intVal();
        if (!ht::readBankFields(cipher,
                                {row("name").str(), row("institution").str(), row("branch").str(), row("account").str()},
                                loaded)) {
            // The negative id makes SaveBankInfo skip the write, so the stored row stays as it is.
            m_bank.id = -1;
            return false;
        }
    }
    m_bank = loaded;
    return true;
}
