/*
 * Shows and edits what a tenancy is charged each month: rent, parking, an extra charge, an
 * optional discount, listed charges and direct debit details. An edit of a charge runs
 * RecalcCharges, which refreshes the figures, takes over what the parking page and the roommates
 * say, and sends the totals out by signal. Loading goes through MakeFromRow; saving takes the
 * columns from GetWriteData and then, once the tenancy has its number, AfterSave stores the listed
 * charges and bank details. Three pieces of state tie this together: m_recalculating stops nested
 * rounds, m_lastBase is the rent plus parking the discounted amount was last worked out on, and
 * m_bank.id tells whether bank details were read.
 */
#include "modules/Mirolda/tenant_file/rent_tab.h"

#include "controls/function_hyperlink.h"
#include "controls/parsed_edit.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/crypto/bank_info_fields.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/people/zelmont_exports.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/tenants/mirolda_exports.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/tenant_file/parking_page.h"
#include "modules/Mirolda/tenant_file/tenant_charge_list.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <numeric>

namespace {

// The share used where none can be worked out, because rent and parking are zero or the discounted
// amount is: a base of 1000.00 then gives 980.00.
constexpr double kRentNoUsableDiscount = 0.98;
// The link's command id that runs its function with the page's property, unit and tenancy.
constexpr int kRentLinkCallsWithTenant = 5;

CParsedEdit* rentAmountEdit(const char* name, QWidget* parent)
{
    auto* edit = new CParsedEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    edit->setText(QStringLiteral("0.00"));
    return edit;
}

QCheckBox* rentCheck(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A withdrawal day the bank takes: 1 to 28; anything else is the first.
int rentWithdrawalDay(const QString& text)
{
    bool ok = false;
    const int day = text.trimmed().toInt(&ok);
    // Text that is not a number also ends as 1, and 28 is the last day that occurs in every month.
    return ok && day >= 1 && day <= 28 ? day : 1;
}

}  // namespace

// For totals made by Collect this includes the unticked charges; in those sent with totalsChanged
// the unticked ones are already zero.
double ChargeTotals::chargeSum() const { return std::accumulate(charges.begin(), charges.end(), 0.0); }

CRentTab::CRentTab(DBPERM* db, QWidget* parent) : QWidget(parent), session(db)
{
    setObjectName(QStringLiteral("rentTab"));
    // The id has three states: -1 means the bank details were not read and a save leaves them
    // alone, 0 means there is no stored row and a save inserts one, and a positive id is the row a
    // save updates.
    m_bank.id = -1;
    auto* layout = new QGridLayout(this);
    m_rent = rentAmountEdit("rentCharge", this);
    m_parking = rentAmountEdit("parkingCharge", this);
    m_other = rentAmountEdit("otherCharge", this);
    m_otherCaption = new QLabel(QStringLiteral("Extra Charge"), this);
    m_followsSpots = rentCheck("autoSetParking", QStringLiteral("Set to total of parking spots"), this);
    m_discountRent = rentCheck("discountRent", QStringLiteral("Discount Rent"), this);
    m_discountedCaption = new QLabel(QStringLiteral("Discounted Amt"), this);
    m_discounted = rentAmountEdit("discountedAmount", this);
    m_link = new CFunctionHyperlink(this);
    m_link->setObjectName(QStringLiteral("bonusesLink"));
    m_link->setText(QStringLiteral("Bonuses/Charges"));
    m_charges = new CTenantChargeList(this);
    m_charges->setObjectName(QStringLiteral("charges"));
    m_charges->Attach();
    m_bankInfo = new QPushButton(QStringLiteral("Bank Info"), this);
    m_bankInfo->setObjectName(QStringLiteral("bankInfo"));

    auto* banking = new QGroupBox(QStringLiteral("Direct Banking"), this);
    auto* bankingLayout = new QGridLayout(banking);
    m_directDebit = rentCheck("directDebit", QStringLiteral("Use Direct Debit"), banking);
    m_withdrawalDay = new CParsedEdit(banking);
    m_withdrawalDay->setObjectName(QStringLiteral("withdrawalDay"));
    m_withdrawalDay->SetType(CParsedEdit::TenChars | CParsedEdit::KeepText);
    m_withdrawalDay->setText(QStringLiteral("1"));
    m_setAmount = rentCheck("setAmount", QStringLiteral("Set Amount"), banking);
    m_debitAmount = rentAmountEdit("debitAmount", banking);
    m_debitAmount->setEnabled(false);
    m_maximum = rentCheck("maximum", QStringLiteral("Maximum"), banking);
    m_debitMaximum = new QLineEdit(QStringLiteral("0.00"), banking);
    m_debitMaximum->setObjectName(QStringLiteral("debitMaximum"));
    m_debitMaximum->setEnabled(false);
    bankingLayout->addWidget(m_directDebit, 0, 0, 1, 2);
    bankingLayout->addWidget(new QLabel(QStringLiteral("Withdrawal Day"), banking), 1, 0);
    bankingLayout->addWidget(m_withdrawalDay, 1, 1);
    bankingLayout->addWidget(m_setAmount, 2, 0);
    bankingLayout->addWidget(m_debitAmount, 2, 1);
    bankingLayout->addWidget(m_maximum, 3, 0);
    bankingLayout->addWidget(m_debitMaximum, 3, 1);

    layout->addWidget(new QLabel(QStringLiteral("Rent Charge"), this), 0, 0);
    layout->addWidget(m_rent, 0, 2);
    layout->addWidget(m_discountRent, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("Parking Charge"), this), 1, 0);
    layout->addWidget(m_parking, 1, 2);
    layout->addWidget(m_followsSpots, 1, 3);
    layout->addWidget(m_otherCaption, 2, 0);
    layout->addWidget(m_other, 2, 2);
    // The three charges are amounts of money: each edit has its "$" before it.
    for (int row = 0; row < 3; ++row)
        layout->addWidget(new QLabel(QStringLiteral("$"), this), row, 1);
    layout->addWidget(m_discountedCaption, 3, 0);
    layout->addWidget(m_discounted, 3, 2);
    layout->addWidget(banking, 0, 4, 4, 1);
    layout->addWidget(m_link, 4, 0);
    layout->addWidget(m_bankInfo, 4, 4);
    layout->addWidget(m_charges, 5, 0, 1, 5);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(4, 1);

    // The discounted amount is left out on purpose of the round: typing in it recalculates nothing
    // at once, but the next round divides it by m_lastBase and so keeps the share the user typed.
    for (CParsedEdit* edit : {m_rent, m_parking, m_other})
        connect(edit, &QLineEdit::textChanged, this, &CRentTab::RecalcCharges);
    // The boxes are bound by clicked, which setChecked does not emit. Code that ticks a box must
    // therefore refresh the dependent controls itself, as MakeFromRow does with ShowDiscount,
    // EnableMaximum and enableParking.
    connect(m_followsSpots, &QCheckBox::clicked, this, &CRentTab::UpdateTotals);
    connect(m_discountRent, &QCheckBox::clicked, this, &CRentTab::ShowDiscount);
    connect(m_setAmount, &QCheckBox::clicked, this, [this] { m_debitAmount->setEnabled(m_setAmount->isChecked()); });
    connect(m_maximum, &QCheckBox::clicked, this, &CRentTab::EnableMaximum);
    connect(m_bankInfo, &QPushButton::clicked, this, &CRentTab::OnBankInfo);
    connect(m_link, &CFunctionHyperlink::runCommand, this, &CRentTab::OnLinkClicked);
    connect(m_charges, &CTenantChargeList::chargeEdited, this, &CRentTab::RecalcCharges);
    ShowDiscount();
}

void CRentTab::setOtherCaption(const QString& caption) { m_otherCaption->setText(caption); }

void CRentTab::OnInitDialog()
{
    // Bank information is offered only where its module is installed.
    m_bankInfo->setVisible(ht::moduleInstalled(QString::fromLatin1(ht::zelmont::kModule)));
    // The charges as they stand when the page is first shown, not as the sheet's load found them.
    m_charges->session = session;
    m_charges->LoadCharges(tenant);

    EXPORTMENU command;
    command.module = QStringLiteral("Mirolda");
    command.function = QString::fromLatin1(ht::mirolda::kBonusDlg.name);
    command.label = QStringLiteral("Bonuses/Charges");
    command.building_id = building;
    command.record_id = unit;
    command.int_arg = tenant;
    // OnLinkClicked acts on this id alone; a command with another id is ignored there.
    command.command_id = kRentLinkCallsWithTenant;
    m_link->SetURL(command);
    m_link->setVisible(mode != 0 && mode != 2);
    // Here the box is ticked by code, so UpdateTotals has to be called by hand to lock the parking
    // edit and fetch the spots' total.
    if (mode == 0) {
        m_followsSpots->setChecked(true);
        UpdateTotals();
    }
    ShowDiscount();
    // The first load came before the page was made: the month's scheduled items count from now on.
    LoadFutureChanges();
    // Must follow LoadFutureChanges, because the totals sent out carry a copy of m_adjustment.
    RecalcCharges();
}

// Clears what must not pass from one tenancy to the next: the debit settings, the bank details and
// the scheduled adjustment. The charges themselves are cleared by MakeFromRow, which calls this
// for an empty row.
void CRentTab::resetForNewTenant()
{
    m_directDebit->setChecked(false);
    m_withdrawalDay->setText(QStringLiteral("1"));
    m_setAmount->setChecked(false);
    m_debitAmount->setText(QStringLiteral("0.00"));
    m_maximum->setChecked(false);
    m_debitMaximum->setText(QStringLiteral("0.00"));
    m_bank = BANKINFO{};
    m_bank.id = -1;
    m_adjustment = 0.0;
}

// Fills the tab from a tenancy row, or with zeros and cleared boxes when the row is empty. The
// listed charges are read by the tenant member, not from the row, so that member must already name
// the tenancy being loaded.
bool CRentTab::MakeFromRow(const CRow& row)
{
    // The old value is put back at the end instead of false, so a load that happens inside a
    // running recalculation does not lift that round's guard.
    const bool recalculating = m_recalculating;
    m_recalculating = true;  // one recalculation once every field is in
    if (row.IsEmpty()) {
        for (CParsedEdit* edit : {m_rent, m_parking, m_other, m_discounted})
            edit->setText(QStringLiteral("0.00"));
        m_discountRent->setChecked(false);
        m_followsSpots->setChecked(false);
        m_loadedDiscountUse = 0;
        resetForNewTenant();
    } else {
        const double rent = row("RentCharge").doubleVal();
        const double parking = row("ParkingCharge").doubleVal();
        m_rent->setText(ht::moneyText(rent));
        m_parking->setText(ht::moneyText(parking));
        m_other->setText(ht::moneyText(row("ExtraCharge").doubleVal()));
        m_loadedDiscountUse = row("discountuse").intVal();
        m_discountRent->setChecked(hasDiscount() && m_loadedDiscountUse != 0);
        // The row stores a share, the tab shows an amount: rent 900, parking 100 and DiscountRent
        // 0.95 show 950.00.
        m_discounted->setText(ht::moneyText((rent + parking) * row("DiscountRent").doubleVal()));
        const CValue autoSet = row("AutoSetParking");
        // A null or empty AutoSetParking leaves the box as it stands.
        if (!autoSet.isNull() && !autoSet.str().isEmpty())
            m_followsSpots->setChecked(autoSet.intVal() != 0);
        m_directDebit->setChecked(row("DirectDebit").intVal() != 0);
        m_withdrawalDay->setText(row("direct_withdrawal_date").str());
        const double debitAmount = row("direct_debit_amount").doubleVal();
        m_debitAmount->setText(ht::moneyText(debitAmount));
        // There is no column for this box or for Maximum; both are told from the stored figure
        // being above zero, which is why GetWriteData writes zero for an unticked one.
        m_setAmount->setChecked(debitAmount > 0);
        const QString maximum = row("direct_debit_max").str();
        m_debitMaximum->setText(maximum);
        m_maximum->setChecked(CNumber::parseDouble(maximum) > 0);
    }
    // Back to unread, so that details of the tenancy shown before can never be saved under this
    // one.
    m_bank = BANKINFO{};
    m_bank.id = -1;
    // The guard kept recalculateFigures from setting this. Left at the old tenancy's base, the
    // next round would divide the new discounted amount by it and get a wrong share.
    m_lastBase = CNumber::parseDouble(m_rent->text()) + CNumber::parseDouble(m_parking->text());
    m_recalculating = recalculating;
    m_charges->session = session;
    m_charges->LoadCharges(tenant);
    ShowDiscount();
    EnableMaximum();
    // The stored parking charge is shown as stored, whatever the spots add up
    // to now: it changes only when the box or the parking page changes it.
    enableParking();
    return true;
}

// Gives the tab's part of a SET list, starting with a comma so that it can follow the columns of
// the surrounding page. It can put a question to the user and it rewrites the withdrawal day on
// screen, so it is more than a plain read of the fields.
ht::SqlFragment CRentTab::GetWriteData()
{
    const double rent = CNumber::parseDouble(m_rent->text());
    const double parking = CNumber::parseDouble(m_parking->text());
    // The tab's columns, after the columns of the page around it.
    std::vector<ht::SqlFragment> written;
    bool writeRent = true;
    if (std::fabs(rent) < 0.005 && session
        && session->options.value(QStringLiteral("warn_on_zero_rent")) == QLatin1String("1")) {
        ht::PromptRequest question;
        question.text = QStringLiteral("Are you sure you would like this tenant to have no rent charge?");
        question.caption = QStringLiteral("Are you sure?");
        question.buttons = ht::PromptButtons::YesNo;
        question.icon = ht::PromptIcon::Error;
        question.defaultAnswer = ht::IDNO;
        question.parent = this;
        // Answering No does not stop the save: only the two rent columns are left out, and the
        // other columns are still written.
        writeRent = ht::PromptService::show(question) != ht::IDNO;
    }
    if (writeRent)
        written.push_back(ht::sql("MaximumRent = ?, RentCharge= ?", ht::money(rent), ht::money(rent)));
    written.push_back(ht::sql("ParkingCharge = ?, ExtraCharge = ?", ht::money(parking),
                              ht::money(CNumber::parseDouble(m_other->text()))));
    // The share is a division by rent plus parking, so a base of half a cent or less is stored as
    // no discount.
    if (hasDiscount() && std::fabs(rent + parking) > 0.005 && m_discountRent->isChecked())
        written.push_back(ht::sql("discountrent=?", ht::decimals(discountShare(), 7)));
    else
        written.push_back(ht::sql("discountrent=0"));
    // Where discounts are not offered the box is hidden and says nothing, so the loaded value is
    // written back unchanged.
    const int discountUse = hasDiscount() ? (m_discountRent->isChecked() ? 1 : 0) : m_loadedDiscountUse;
    const int day = rentWithdrawalDay(m_withdrawalDay->text());
    m_withdrawalDay->setText(QString::number(day));
    // An amount or a maximum that is not set is written as none.
    const ht::SqlFragment debitAmount = m_setAmount->isChecked()
        ? ht::sqlNumber(CNumber::parseDouble(m_debitAmount->text()), 2)
        : ht::sqlNumber(0);
    const ht::SqlFragment debitMaximum = m_maximum->isChecked()
        ? ht::sqlNumber(CNumber::parseDouble(m_debitMaximum->text()), 2)
        : ht::sqlNumber(0);
    written.push_back(ht::sql("AutoSetParking = ?, DirectDebit = ?, direct_withdrawal_date = ?",
                              m_followsSpots->isChecked(), m_directDebit->isChecked(), day));
    written.push_back(ht::sql("direct_debit_amount = ?, discountuse=?, direct_debit_max = ?", debitAmount, discountUse,
                              debitMaximum));
    return ht::sql(", ?", ht::joined(written, ", "));
}

// Stores what lives outside the tenancy row, in one transaction: the listed charges and, if they
// were read, the bank details. Either both are kept or neither. The tenant member must hold the
// saved tenancy's number by now, since both are stored under it. Returns false without a session
// or when the commit fails.
bool CRentTab::AfterSave()
{
    if (!session)
        return false;
    ht::TransactionScope scope(*session);
    if (!m_charges->SaveCharges(tenant))
        scope.fail();
    if (scope.ok() && m_bank.id >= 0) {
        // Every field is stored in the current form, so one read in an older form is rewritten now.
        const CBankFieldCipher cipher(*session, session->options.value(QStringLiteral("bank_password")));
        // Sealing works on the whole set of fields; any outcome but Sealed fails the scope, which
        // takes the listed charges back too and keeps the statement below from running.
        const ht::SealedBankFields sealed = ht::sealBankFields(scope, cipher, m_bank);
        if (sealed.outcome != ht::BankSeal::Sealed)
            scope.fail();
        if (sealed.outcome == ht::BankSeal::KeyChanged)
            // Told once the save is over, never inside its transaction.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    ht::PromptService::show(bankKeyChangedText(), ht::PromptButtons::Ok, ht::PromptIcon::Error, this);
                },
                Qt::QueuedConnection);
        const ht::StoredBankFields& stored = sealed.fields;
        const bool inserting = m_bank.id == 0;
        const ht::SqlFragment columns =
            ht::sql("name=?, institution=?, branch=?, account=?, person_type=1, account_id=?", stored.name,
                    stored.institution, stored.branch, stored.account, tenant);
        const ht::SqlFragment statement = inserting
            ? ht::sql("INSERT INTO bank_information SET ?", columns)
            : ht::sql("UPDATE bank_information SET ? WHERE ID = ?", columns, m_bank.id);
        // The new row's number has to be read right after the insert, on the same session, but is
        // taken over only on commit. After a rollback the id stays 0, so the next save inserts
        // again instead of updating a row that does not exist.
        if (scope.ok() && scope.run(statement) && inserting) {
            const int inserted = int(session->LastInsertID());
            QPointer<CRentTab> tab(this);
            scope.onCommit([tab, inserted] {
                // The id is checked again because a tenancy loaded meanwhile has set it to -1, and
                // this number is not that tenancy's.
                if (tab && tab->m_bank.id == 0)
                    tab->m_bank.id = inserted;
            });
        }
    }
    return scope.commit();
}

// Sums the unit's scheduled items that fall due soon into m_adjustment. It starts from zero, so it
// can be repeated, but it shows nothing itself: callers run RecalcCharges afterwards.
void CRentTab::LoadFutureChanges()
{
    m_adjustment = 0.0;
    if (!session)
        return;
    CResultSet items = session->MakeResultSet(
        ht::sql("SELECT FutureItems.SQL as info FROM FutureItems WHERE AptID = ? AND BuildingID = ? AND Type = 5", unit,
                building),
        this);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const int monthDays = DaysInMonth(now.GetMonth() - 1, now.GetYear(), 1);
    for (CRow row = items.GetNextRow(); row; row = items.GetNextRow()) {
        // The first character of the stored text is not part of the transaction and is cut off
        // before parsing.
        const TRANSACTION scheduled = GetTransaction(row("info").str().mid(1));
        if (scheduled.date.GetStatus() != COleDateTime::valid)
            continue;
        // The window runs from today, not to the end of the calendar month: in a 30-day month an
        // item 29 days ahead counts and one 30 days ahead does not. A date already past gives a
        // negative number and counts as well.
        const int days = int(double(scheduled.date) - double(now));
        if (days >= monthDays)
            continue;
        CResultSet sign = session->MakeResultSet(ht::sql("SELECT PlusMinus FROM Codes WHERE ID = ?", scheduled.Code),
                                                 this);
        CRow code = sign.GetNextRow();
        // The sign is turned round: an amount of 50 whose code has PlusMinus 1 lowers the
        // adjustment by 50, and one with -1 raises it.
        m_adjustment -= code("PlusMinus").intVal() * scheduled.Amount;
    }
}

// Reads the figures as they stand in the edits and the list. Here discount is the discounted
// amount, or zero when unused; the adjustment is left for recalculateFigures to fill in.
ChargeTotals CRentTab::Collect() const
{
    ChargeTotals totals;
    totals.rent = CNumber::parseDouble(m_rent->text());
    totals.parking = CNumber::parseDouble(m_parking->text());
    totals.other = CNumber::parseDouble(m_other->text());
    totals.discount = hasDiscount() && m_discountRent->isChecked() ? CNumber::parseDouble(m_discounted->text()) : 0.0;
    const int rows = m_charges->GetRowCount();
    totals.charges.reserve(size_t(rows));
    // Row 0 counts as zero but keeps its place, so that an index into charges is also the row
    // number in the list; the tick lookup in recalculateFigures relies on it.
    for (int r = 0; r < rows; ++r)
        totals.charges.push_back(r == 0 ? 0.0 : CNumber::parseDouble(m_charges->GetItemText(r, 1)));
    return totals;
}

bool CRentTab::discountsRent() const { return hasDiscount() && m_discountRent->isChecked(); }

double CRentTab::discountShare() const
{
    const double base = CNumber::parseDouble(m_rent->text()) + CNumber::parseDouble(m_parking->text());
    if (!discountsRent() || std::fabs(base) <= 0.005)
        return 0.0;
    // Seven decimals are enough to get the amount back on loading: 850 of 1200 is stored as
    // 0.7083333, and 1200 times that is 849.99996, still 850.00 to the cent.
    return std::round(CNumber::parseDouble(m_discounted->text()) / base * 1e7) / 1e7;
}

// The factor for the parking spots' total. Unlike discountShare, which gives 0 for no discount
// because that is what the column holds, this gives 1.0 so that multiplying changes nothing. With
// 950 on a base of 1000, spots worth 100 are charged at 95.00.
double CRentTab::GetDiscountRatio() const
{
    if (!hasDiscount() || !m_discountRent->isChecked())
        return 1.0;
    const double base = CNumber::parseDouble(m_rent->text()) + CNumber::parseDouble(m_parking->text());
    if (std::fabs(base) <= 0.005)
        return kRentNoUsableDiscount;
    const double ratio = CNumber::parseDouble(m_discounted->text()) / base;
    return ratio == 0.0 ? kRentNoUsableDiscount : ratio;
}

void CRentTab::RecalcCharges()
{
    // The steps below set the rent, parking and discounted edits, and a changed rent or parking
    // text calls this method again; without the guard it would recurse.
    if (m_recalculating)
        return;
    m_recalculating = true;
    recalculateFigures();
    // Kept to compare with after the parking page and the listeners of recalculated have had their
    // turn.
    const QString rent = m_rent->text();
    const QString parking = m_parking->text();
    followParkingPage();
    // The page's answer (the rent its roommates make) comes while this runs and starts no round of its own.
    emit recalculated();
    // What the parking page or the roommates changed counts in the discounted
    // amount, the tax lines and the totals now, not at the next edit: the
    // tenancy is saved alike from whichever page.
    if (m_rent->text() != rent || m_parking->text() != parking)
        recalculateFigures();
    m_recalculating = false;
}

void CRentTab::recalculateFigures()
{
    // The discounted amount keeps its share of rent and parking as they change, whether or not it is used.
    double ratio = std::fabs(m_lastBase) <= 0.005 ? kRentNoUsableDiscount
                                                  : CNumber::parseDouble(m_discounted->text()) / m_lastBase;
    // A tenancy saved without a discount loads with a discounted amount of 0.00. Taken as a share,
    // that would hold the amount at zero through each later change.
    if (ratio == 0.0)
        ratio = kRentNoUsableDiscount;
    const double base = CNumber::parseDouble(m_rent->text()) + CNumber::parseDouble(m_parking->text());
    if (hasDiscount())
        m_discounted->setText(ht::moneyText(base * ratio));
    m_lastBase = base;

    ChargeTotals totals = Collect();
    // Going through the money text rounds the sum just as the edits show it.
    const double total = CNumber::parseDouble(ht::moneyText(totals.rent + totals.other + totals.parking));
    m_charges->SetBaseTotal(total);
    // Collected a second time because the list's own amounts may change with the new base total.
    totals = Collect();
    // The month's amount with other charges counts the charges the tenant pays: the ticked ones.
    for (int row = 0; row < int(totals.charges.size()); ++row)
        if (!m_charges->GetCheck(row, 0))
            totals.charges[size_t(row)] = 0.0;
    totals.adjustment = m_adjustment;
    // Replaces the amount Collect put there: listeners of totalsChanged receive the share in this
    // field.
    totals.discount = ratio;
    emit totalsChanged(totals);
}

// Takes the charge from the parking page while that page is the one in front. At other times this
// tab's own figure stands.
void CRentTab::followParkingPage()
{
    auto* parking = sheet ? qobject_cast<CTenantInfo3*>(sheet->parkingPage()) : nullptr;
    // While the sheet loads another tenancy the page still holds the previous
    // one's spots and charge: the loaded charge stands.
    if (!parking || sheet->activePage() != parking || sheet->loadingTenancy())
        return;
    if (parking->followsSpotsBox()->isChecked())
        m_parking->setText(ht::moneyText(GetDiscountRatio() * parking->GetParkingTotal()));
    else if (parking->parkingChargeEdit()->text() != m_parking->text())
        m_parking->setText(parking->parkingChargeEdit()->text());
}

void CRentTab::enableParking() { m_parking->setEnabled(!m_followsSpots->isChecked()); }

// Answers a click on the spots box. Unticking only frees the edit and leaves its amount; ticking
// locks it and puts in the spots' total times the discount factor, which starts a recalculation if
// the text changes.
void CRentTab::UpdateTotals()
{
    enableParking();
    if (!m_followsSpots->isChecked() || !sheet)
        return;
    if (auto* parking = qobject_cast<CTenantInfo3*>(sheet->parkingPage())) {
        m_parking->setText(ht::moneyText(GetDiscountRatio() * parking->GetParkingTotal()));
        m_parking->update();
    }
}

// With separate roommate charges the rent is no longer typed but is what remains of their sum, so
// its edit is locked. A sum of 1000 with listed charges of 50, an extra charge of 25 and parking
// of 75 leaves a rent of 850.00.
void CRentTab::OnRoommateTotal(bool separateCharges, double roommateSum)
{
    m_rent->setEnabled(!separateCharges);
    if (!separateCharges)
        return;
    const ChargeTotals totals = Collect();
    m_rent->setText(ht::moneyText(roommateSum - totals.chargeSum() - totals.other - totals.parking));
}

void CRentTab::OnLinkClicked(const EXPORTMENU* command)
{
    if (!command || command->command_id == -1 || command->module.isEmpty() || command->function.isEmpty())
        return;
    if (command->command_id != kRentLinkCallsWithTenant)
        return;
    // Called after the link's click is over: the dialog waits for the user.
    QPointer<CRentTab> tab(this);
    // Copied because the command need not live until the queued call runs.
    const QString module = command->module;
    QMetaObject::invokeMethod(
        this,
        [tab, module] {
            if (!tab)
                return;
            if (!ht::BoundExport(module, ht::mirolda::kBonusDlg)
                     .callIfBound(tab->session, static_cast<QWidget*>(tab.data()), tab->building, tab->unit,
                                  tab->tenant))
                return;
            // The dialog ran its own event loop, in which the tab may have been destroyed, so it
            // is checked again before the scheduled items are reread.
            if (!tab)
                return;
            tab->LoadFutureChanges();
            tab->RecalcCharges();
        },
        Qt::QueuedConnection);
}

// Opens the bank details editor on m_bank. Nothing is stored here: the edited copy waits for
// AfterSave. Both functions of the module must be there before either is called.
void CRentTab::OnBankInfo()
{
    if (!session)
        return;
    const ht::BoundExport<ZelmontFn> editor(QString::fromLatin1(ht::zelmont::kModule), ht::zelmont::kZelmont);
    const ht::BoundExport<CheckBankPasswordFn> checkPassword(QString::fromLatin1(ht::zelmont::kModule),
                                                             ht::zelmont::kCheckBankPassword);
    if (!editor || !checkPassword)
        return;
    checkPassword(session, this);
    // The outcome of the password check is read from this option, so it must be fetched after the
    // call; an empty one ends here.
    const QString password = session->options.value(QStringLiteral("bank_password"));
    if (password.isEmpty())
        return;
    // The stored row is read once per loaded tenancy. Later openings go on with the copy in
    // memory, which may hold edits not yet saved.
    if (m_bank.id < 0) {
        const CBankFieldCipher cipher(*session, password);
        CResultSet stored = session->MakeResultSet(
            ht::sql("SELECT id, name,institution,branch,account FROM bank_information WHERE account_id=? AND "
                    "person_type=1",
                    tenant),
            this);
        // Read into a local first: if a field is refused, m_bank keeps its -1 and a save does not
        // touch the stored row.
        BANKINFO loaded;
        loaded.id = 0;
        for (CRow row = stored.GetNextRow(); row; row = stored.GetNextRow()) {
            loaded.id = row("id").intVal();
            // A field that does not open is not shown, nor later written over with an empty one.
            if (!ht::readBankFields(cipher,
                                    {row("name").str(), row("institution").str(), row("branch").str(),
                                     row("account").str()},
                                    loaded)) {
                ht::PromptService::show(bankFieldRefusedText(), ht::PromptButtons::Ok, ht::PromptIcon::Error, this);
                return;
            }
        }
        m_bank = loaded;
    }
    m_bank.person_type = 1;
    // Lets an edit that does not fit be dropped as a whole, back to what stood before the editor
    // opened.
    const BANKINFO before = m_bank;
    editor(session, this, &m_bank);
    if (!ht::bankFieldsFit(m_bank)) {
        ht::PromptService::show(bankFieldTooLongText(), ht::PromptButtons::Ok, ht::PromptIcon::Error, this);
        m_bank = before;
    }
    // A negative id would make AfterSave pass over the details, so after the editor has run it is
    // raised to 0.
    if (m_bank.id < 0)
        m_bank.id = 0;
}

bool CRentTab::followsSpots() const { return m_followsSpots->isChecked(); }

// Sets the box and the lock without touching the amount, since setChecked does not run
// UpdateTotals; a caller that wants another charge gives it through setParkingText.
void CRentTab::setFollowsSpots(bool follows)
{
    m_followsSpots->setChecked(follows);
    m_parking->setEnabled(!follows);
}

QString CRentTab::parkingText() const { return m_parking->text(); }

// A text that differs from the present one starts RecalcCharges, just as typing does.
void CRentTab::setParkingText(const QString& text) { m_parking->setText(text); }

// Only visibility changes here: a hidden discounted amount is still kept in step with rent and
// parking, so ticking the box shows a current figure.
void CRentTab::ShowDiscount()
{
    const bool shown = hasDiscount() && m_discountRent->isChecked();
    m_discountedCaption->setVisible(shown);
    m_discounted->setVisible(shown);
    m_discountRent->setVisible(hasDiscount());
}

void CRentTab::EnableMaximum() { m_debitMaximum->setEnabled(m_maximum->isChecked()); }
