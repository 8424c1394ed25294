/*
 * Lets the user adjust the LMR increase of one tenant and see the resulting figures at once. The
 * dialog works on its own copy of the row, `record`: OnInitDialog shows it in the fields, and
 * edited() combines it with what the fields hold now. Recalculate runs on each change of action,
 * dates or transfer amount and computes the figures from that combination without storing it. OK
 * makes the combination the new `record`, which is where the result is found afterwards.
 */
#include "modules/Mirolda/lmr/lmr_details_dlg.h"

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDate detailsDay(const COleDateTime& date)
{
    // A date that is not valid is shown as today, and from then on edited() carries today's date
    // in its place.
    return date.GetStatus() == COleDateTime::valid ? date.toQDateTime().date() : QDate::currentDate();
}

// The fields hold whole days, so the time is set to midnight.
COleDateTime detailsDate(const QDate& day) { return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0); }

QString detailsMoney(double amount) { return QLatin1Char('$') + mirolda::lmrAmountText(amount); }

}  // namespace

CLMRIncreaseDetails::CLMRIncreaseDetails(DBPERM* session, const mirolda::LmrRow& row,
                                         const mirolda::LmrDefaults& viewDefaults, QWidget* parent)
    : ht::Dialog(parent, QStringLiteral("LMRIncreaseDetails")), m_pDB(session), record(row), defaults(viewDefaults)
{
    setWindowTitle(tr("LMR Increase Information"));
    setSizeGripEnabled(true);
    unitProperty = new QLabel(this);
    tenantName = new QLabel(this);
    totalRent = new QLabel(this);
    currentLmr = new QLabel(this);
    balance = new QLabel(this);
    lastIncrease = new QLabel(this);
    actionBox = new QComboBox(this);
    // The position in the box is the stored action number, so "Defaults" has to stay first as 0,
    // followed by the action texts from 1 in their given order.
    actionBox->addItem(tr("Defaults"));
    actionBox->addItems(mirolda::lmrActionTexts());
    letterEdit = new QLineEdit(this);
    changeButton = new QPushButton(tr("Change"), this);
    letterActionBox = new QComboBox(this);
    // Here too the position is the value stored: 0 saves the letter, 1 saves and prints it.
    letterActionBox->addItems({tr("Just Save"), tr("Save & Print")});
    fromDate = new ht::DateEdit(this);
    toDate = new ht::DateEdit(this);
    for (QDateEdit* date : {fromDate, toDate})
        date->setCalendarPopup(true);
    transferEdit = new CParsedEdit(this);
    transferEdit->setObjectName(QStringLiteral("transferEdit"));
    transferEdit->SetType(CParsedEdit::Amount);
    interestAmount = new QLabel(this);
    newBalance = new QLabel(this);
    newLmr = new QLabel(this);
    chequeAmount = new QLabel(this);
    okButton = new QPushButton(tr("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    heading->addWidget(unitProperty);
    heading->addStretch();
    heading->addWidget(tenantName);
    layout->addLayout(heading);
    auto* current = new QGridLayout;
    current->addWidget(new QLabel(tr("Current Total Rent: "), this), 0, 0);
    current->addWidget(totalRent, 0, 1);
    current->addWidget(new QLabel(tr("Current LMR:"), this), 0, 2);
    current->addWidget(currentLmr, 0, 3);
    current->addWidget(new QLabel(tr("Current Balance: "), this), 1, 0);
    current->addWidget(balance, 1, 1);
    current->addWidget(new QLabel(tr("Last LMR Increase: "), this), 1, 2);
    current->addWidget(lastIncrease, 1, 3);
    layout->addLayout(current);

    auto* group = new CTGroupBox(tr("LMR Information"), this);
    auto* form = new QFormLayout(group);
    form->addRow(tr("LMR Action:"), actionBox);
    auto* letterRow = new QHBoxLayout;
    letterRow->addWidget(letterEdit, 1);
    letterRow->addWidget(changeButton);
    form->addRow(tr("Letter to send:"), letterRow);
    form->addRow(tr("Letter Action:"), letterActionBox);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(tr("From:"), group));
    period->addWidget(fromDate);
    period->addWidget(new QLabel(tr("To:"), group));
    period->addWidget(toDate);
    period->addStretch();
    form->addRow(tr("Calculate Interest:"), period);
    form->addRow(tr("Amount to Apply to Tenant Balance:"), transferEdit);
    layout->addWidget(group);

    auto* outcome = new QGridLayout;
    outcome->addWidget(new QLabel(tr("Interest Amount:"), this), 0, 0);
    outcome->addWidget(interestAmount, 0, 1);
    outcome->addWidget(new QLabel(tr("New Balance:"), this), 0, 2);
    outcome->addWidget(newBalance, 0, 3);
    outcome->addWidget(new QLabel(tr("New LMR:"), this), 1, 0);
    outcome->addWidget(newLmr, 1, 1);
    outcome->addWidget(new QLabel(tr("Cheque Amount:"), this), 1, 2);
    outcome->addWidget(chequeAmount, 1, 3);
    layout->addLayout(outcome);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    // Connected only once all widgets exist. Filling the action box above already changes its
    // current index, and Recalculate writes to labels that are created later than the box.
    connect(transferEdit, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    connect(actionBox, &QComboBox::currentIndexChanged, this, [this] { Recalculate(); });
    connect(fromDate, &QDateEdit::dateChanged, this, [this] { Recalculate(); });
    connect(toDate, &QDateEdit::dateChanged, this, [this] { Recalculate(); });
    connect(changeButton, &QPushButton::clicked, this, [this] { OnChangeLetter(); });
    connect(okButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

bool CLMRIncreaseDetails::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    const LMRINFO& info = record.info;
    unitProperty->setText(info.unit + QLatin1Char('-') + info.building);
    tenantName->setText(info.last_name);
    totalRent->setText(detailsMoney(info.total_rent));
    currentLmr->setText(detailsMoney(mirolda::storedLmrCredit(info)));
    balance->setText(detailsMoney(info.balance));
    // Shows the full month name and the year; without a valid date the label stays empty.
    lastIncrease->setText(info.last_lmr_date.GetStatus() == COleDateTime::valid
                              ? info.last_lmr_date.Format(QStringLiteral("%B %Y"))
                              : QString());
    // The blockers last until the end of the method. Without them each field set below could start
    // a Recalculate while the others still hold their initial values; the direct call at the end
    // does it once, with all of them filled.
    const QSignalBlocker quietAction(actionBox);
    const QSignalBlocker quietFrom(fromDate);
    const QSignalBlocker quietTo(toDate);
    const QSignalBlocker quietTransfer(transferEdit);
    // An action number outside the list falls back to 0, "Defaults", so the box always has a
    // selection for edited() to read.
    actionBox->setCurrentIndex(info.action >= 0 && info.action < actionBox->count() ? info.action : 0);
    // Values other than 1 are shown as "Just Save".
    letterActionBox->setCurrentIndex(record.letter_action == 1 ? 1 : 0);
    fromDate->setDate(detailsDay(info.interest_from));
    toDate->setDate(detailsDay(info.interest_to));
    transferEdit->setText(info.transfer);
    ShowLetter();
    Recalculate();
    return true;
}

mirolda::LmrRow CLMRIncreaseDetails::edited() const
{
    // Starting from the whole record keeps what the dialog does not edit, such as the rent and the
    // balance, and also the letter id, which OnChangeLetter sets. The text in letterEdit is not
    // read: it only describes that id.
    mirolda::LmrRow copy = record;
    copy.info.transfer = transferEdit->text();
    copy.info.interest_from = detailsDate(fromDate->date());
    copy.info.interest_to = detailsDate(toDate->date());
    copy.info.action = actionBox->currentIndex();
    copy.letter_action = letterActionBox->currentIndex();
    return copy;
}

void CLMRIncreaseDetails::Recalculate()
{
    // Nothing is kept between calls: each one reads the fields afresh and uses the current time,
    // and `record` stays as it is.
    const mirolda::LmrOutcome outcome(edited(), defaults, COleDateTime::GetCurrentTime());
    interestAmount->setText(detailsMoney(outcome.figures.interest));
    newBalance->setText(detailsMoney(outcome.figures.new_balance));
    newLmr->setText(detailsMoney(outcome.newCredit));
    chequeAmount->setText(detailsMoney(outcome.figures.cheque_amount));
}

void CLMRIncreaseDetails::OnChangeLetter()
{
    const std::optional<int> chosen = ht::BoundExport(QString::fromLatin1(ht::notes::kModule),
                                                      ht::notes::kChooseTemplate)
                                          .callIfBound(m_pDB, this, 0, 3);
    // No result, or a result of 0, leaves the letter as it was.
    if (!chosen || *chosen == 0)
        return;
    // Unlike the other fields, the letter goes into `record` at once and not only on OK, because
    // ShowLetter looks up its description from there.
    record.letter_id = *chosen;
    ShowLetter();
}

void CLMRIncreaseDetails::ShowLetter()
{
    // The lookup needs the database; without it, or when no description is found, the field keeps
    // the text it has.
    if (!m_pDB)
        return;
    if (const std::optional<QString> description = mirolda::lmrLetterDescription(*m_pDB, record.letter_id))
        letterEdit->setText(*description);
}

void CLMRIncreaseDetails::OnOK()
{
    // The fields are taken over before the base class handles OK, so `record` is complete by the
    // time the dialog has closed.
    record = edited();
    ht::Dialog::OnOK();
}
