/*
 * Edits one tenant's increase settings in a modal window and hands them back only when the user
 * confirms. RunRentIncrease copies the settings into the dialog, OnInitDialog loads the controls,
 * and showLine displays one charge line at a time. m_nCurrent names that line, so
 * SaveCurrentCharge must run before it moves on. Changes to the increase, rounding and decrease
 * controls lead to Recalculate, while a typed new amount goes the other way through
 * onNewAmountTyped. The m_filling flag keeps text set by code from being taken for the user's
 * typing.
 */
#include "modules/Mirolda/increases/rent_increase_dlg.h"

#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/rounding.h"
#include "modules/Mirolda/increases/increase_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <vector>

namespace {

// The text up to `decimals` characters after its first "."; a text without one whole.
QString cutDecimals(const QString& text, int decimals)
{
    // Extra digits are dropped, not rounded: "12.3456" with 2 decimals has its point at index 2,
    // so the first 5 characters remain, "12.34".
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? text : text.left(point + 1 + decimals);
}

const bool rentIncreaseRegistered = (setIncreaseDialog(RunRentIncrease), true);

}  // namespace

CRentIncrease::CRentIncrease(QWidget* parent) : ht::Dialog(parent)
{
    setWindowTitle(QStringLiteral("Increase Information"));
    setObjectName(QStringLiteral("rentIncrease"));

    auto* propertyLabel = new QLabel(this);
    propertyLabel->setObjectName(QStringLiteral("propertyName"));
    auto* unitLabel = new QLabel(this);
    unitLabel->setObjectName(QStringLiteral("unitName"));
    monthText = new QLabel(QStringLiteral("N/A"), this);
    monthText->setObjectName(QStringLiteral("increaseMonth"));

    auto* increaseGroup = new CTGroupBox(QStringLiteral("Increase Information"), this);
    chargeBox = new QComboBox(increaseGroup);
    chargeBox->setObjectName(QStringLiteral("charge"));
    currentAmount = new QLabel(increaseGroup);
    currentAmount->setObjectName(QStringLiteral("currentAmount"));
    useDefaults = new QRadioButton(QStringLiteral("Use property defaults"), increaseGroup);
    setManually = new QRadioButton(QStringLiteral("Set manually"), increaseGroup);
    percentage = new QRadioButton(QStringLiteral("Percentage"), increaseGroup);
    setAmount = new QRadioButton(QStringLiteral("Set amount"), increaseGroup);
    // Two pairs of radio buttons in one box: each pair is a group of its own.
    auto* sourceHolder = new QWidget(increaseGroup);
    auto* sourceLayout = new QHBoxLayout(sourceHolder);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the buttons to this layout makes sourceHolder their parent. Radio buttons exclude
    // each other only among siblings, so choosing the source here cannot clear the choice between
    // percentage and amount.
    sourceLayout->addWidget(useDefaults);
    sourceLayout->addWidget(setManually);
    auto* kindHolder = new QWidget(increaseGroup);
    auto* kindLayout = new QGridLayout(kindHolder);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    percentEdit = new CParsedEdit(kindHolder);
    percentEdit->setObjectName(QStringLiteral("percentage"));
    amountEdit = new CParsedEdit(kindHolder);
    amountEdit->setObjectName(QStringLiteral("amount"));
    percentage->setParent(kindHolder);
    setAmount->setParent(kindHolder);
    kindLayout->addWidget(percentage, 0, 0);
    kindLayout->addWidget(percentEdit, 0, 1);
    kindLayout->addWidget(new QLabel(QStringLiteral("%"), kindHolder), 0, 2);
    kindLayout->addWidget(setAmount, 1, 0);
    kindLayout->addWidget(amountEdit, 1, 1);
    kindLayout->addWidget(new QLabel(QStringLiteral("$"), kindHolder), 1, 2);
    roundBox = new QCheckBox(QStringLiteral("Round"), increaseGroup);
    roundEdit = new CParsedEdit(increaseGroup);
    roundEdit->setObjectName(QStringLiteral("roundStep"));
    roundHowBox = new QComboBox(increaseGroup);
    roundHowBox->setObjectName(QStringLiteral("roundHow"));
    roundHowBox->addItems({QStringLiteral("either way"), QStringLiteral("down"), QStringLiteral("up")});
    decreaseBox = new QComboBox(increaseGroup);
    decreaseBox->setObjectName(QStringLiteral("decrease"));
    // The position in this list is stored as decrease_type, as the one in roundHowBox is stored as
    // round_how, so reordering the entries would change what saved lines mean.
    decreaseBox->addItems({QStringLiteral("Percentage"), QStringLiteral("Amount"), QStringLiteral("Do not decrease"),
                           QStringLiteral("Keep tenant decrease")});
    decreaseEdit = new CParsedEdit(increaseGroup);
    decreaseEdit->setObjectName(QStringLiteral("decreaseAmount"));
    percentSign = new QLabel(QStringLiteral("%"), increaseGroup);
    dollarSign = new QLabel(QStringLiteral("$"), increaseGroup);
    newAmountEdit = new CParsedEdit(increaseGroup);
    newAmountEdit->setObjectName(QStringLiteral("newAmount"));

    auto* increaseLayout = new QGridLayout(increaseGroup);
    increaseLayout->addWidget(chargeBox, 0, 0, 1, 2);
    increaseLayout->addWidget(currentAmount, 0, 2, 1, 2);
    increaseLayout->addWidget(sourceHolder, 1, 0, 1, 4);
    increaseLayout->addWidget(kindHolder, 2, 0, 1, 4);
    increaseLayout->addWidget(roundBox, 3, 0);
    increaseLayout->addWidget(roundEdit, 3, 1);
    increaseLayout->addWidget(roundHowBox, 3, 2, 1, 2);
    increaseLayout->addWidget(new QLabel(QStringLiteral("Decrease"), increaseGroup), 4, 0);
    increaseLayout->addWidget(decreaseBox, 4, 1);
    increaseLayout->addWidget(dollarSign, 4, 2, Qt::AlignRight);
    increaseLayout->addWidget(decreaseEdit, 4, 3);
    increaseLayout->addWidget(percentSign, 4, 4);
    increaseLayout->addWidget(new QLabel(QStringLiteral("New amount"), increaseGroup), 5, 0);
    increaseLayout->addWidget(newAmountEdit, 5, 1);

    auto* lmrGroup = new CTGroupBox(QStringLiteral("LMR Information"), this);
    lmrActionBox = new QComboBox(lmrGroup);
    lmrActionBox->setObjectName(QStringLiteral("lmrAction"));
    // The position is the LMR action, 0 to 4. It must stay below 8, because OnOK adds 8 to the
    // same number for the tenant charge flag.
    lmrActionBox->addItems({QStringLiteral("Building Defaults"), QStringLiteral("Increase Current LMR"),
                            QStringLiteral("Issue credit, send letter"), QStringLiteral("Issue cheque, send letter"),
                            QStringLiteral("No interest, send letter")});
    chargeTenantBox = new QCheckBox(QStringLiteral("Charge tenant to update LMR on increase"), lmrGroup);
    letterText = new QLabel(lmrGroup);
    letterText->setObjectName(QStringLiteral("letter"));
    letterText->setTextFormat(Qt::PlainText);
    changeLetter = new QPushButton(QStringLiteral("Change"), lmrGroup);
    letterActionBox = new QComboBox(lmrGroup);
    letterActionBox->setObjectName(QStringLiteral("letterAction"));
    letterActionBox->addItems({QStringLiteral("Just Save"), QStringLiteral("Save & Print")});
    auto* lmrLayout = new QGridLayout(lmrGroup);
    lmrLayout->addWidget(lmrActionBox, 0, 0, 1, 2);
    lmrLayout->addWidget(letterActionBox, 0, 2);
    lmrLayout->addWidget(chargeTenantBox, 1, 0, 1, 3);
    lmrLayout->addWidget(letterText, 2, 0, 1, 2);
    lmrLayout->addWidget(changeLetter, 2, 2);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* header = new QGridLayout;
    header->addWidget(propertyLabel, 0, 0);
    header->addWidget(unitLabel, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Increase in"), this), 1, 0, Qt::AlignRight);
    header->addWidget(monthText, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(increaseGroup);
    layout->addWidget(lmrGroup);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    // QComboBox emits activated only for a choice by the user, so setCurrentIndex in OnInitDialog
    // does not come through here. The save must come first: showLine overwrites the controls, and
    // edits to the old line would be lost.
    connect(chargeBox, &QComboBox::activated, this, [this](int index) {
        SaveCurrentCharge();
        showLine(index);
    });
    connect(setManually, &QRadioButton::clicked, this, [this] {
        if (m_nCurrent >= 0 && size_t(m_nCurrent) < m_charges.size())
            loadManually(m_charges[size_t(m_nCurrent)]);
    });
    connect(useDefaults, &QRadioButton::clicked, this, [this] {
        enableManual(false);
        Recalculate();
    });
    auto chooseKind = [this] {
        percentEdit->setEnabled(percentage->isChecked());
        amountEdit->setEnabled(setAmount->isChecked());
        Recalculate();
    };
    connect(percentage, &QRadioButton::clicked, this, chooseKind);
    connect(setAmount, &QRadioButton::clicked, this, chooseKind);
    connect(roundBox, &QCheckBox::clicked, this, [this] {
        roundEdit->setEnabled(roundBox->isChecked());
        roundHowBox->setEnabled(roundBox->isChecked());
        Recalculate();
    });
    connect(roundHowBox, &QComboBox::activated, this, [this] { Recalculate(); });
    connect(decreaseBox, &QComboBox::activated, this, [this] { onDecreaseChanged(); });
    // textChanged also fires for setText, so filling several of these edits from code has to
    // happen under m_filling, or each step would recalculate from half-loaded values.
    for (CParsedEdit* edit : {percentEdit, amountEdit, roundEdit, decreaseEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    // Without this test the amount written by Recalculate would come back as if typed and could
    // switch the line from a percentage to a set amount.
    connect(newAmountEdit, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            onNewAmountTyped();
    });
    connect(lmrActionBox, &QComboBox::activated, this, [this] { onLmrActionChanged(); });
    connect(changeLetter, &QPushButton::clicked, this, [this] { onChangeLetter(); });
    m_propertyLabel = propertyLabel;
    m_unitLabel = unitLabel;
}

bool CRentIncrease::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    m_filling = true;
    m_propertyLabel->setText(m_sProperty);
    m_unitLabel->setText(m_sUnit);
    monthText->setText(m_sMonth);
    // The stored number packs two values: 10 is 8 + 2, so the box is ticked and the action is 2.
    // The flag has to be removed before the number can serve as an index into lmrActionBox; OnOK
    // puts it back.
    chargeTenantBox->setChecked((m_nLMRIncreaseType & 8) != 0);
    m_nLMRIncreaseType &= ~8;
    lmrActionBox->setCurrentIndex(m_nLMRIncreaseType);
    letterActionBox->setCurrentIndex(m_nLetterAction);
    onLmrActionChanged();
    showLetter();

    roundHowBox->setCurrentIndex(0);
    percentEdit->SetType(CParsedEdit::Amount4 | CParsedEdit::KeepText);
    amountEdit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    roundEdit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    newAmountEdit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);

    chargeBox->clear();
    // These entries stand for m_charges[0] to m_charges[2] and the extra lines follow in order, so
    // an index in chargeBox is also the index of its line.
    chargeBox->addItems(
        {QStringLiteral("Rent Charge"), QStringLiteral("Parking Charge"), QStringLiteral("Other Charge")});
    // Each extra line shows the name of its own charge, whatever order the lines are in.
    std::map<int, QString> names;
    if (m_pDB && m_charges.size() > 3) {
        std::vector<int> ids = {0};
        for (size_t i = 3; i < m_charges.size(); ++i)
            ids.push_back(m_charges[i].charge_id);
        CResultSet rows = m_pDB->MakeResultSet(
            ht::sql("SELECT ID, Name FROM ChargeList WHERE ID IN (?) ORDER BY ID", ht::idList(ids)));
        while (CRow row = rows.GetNextRow())
            names[row("ID").intVal()] = row("Name").str();
    }
    // An id with no row in ChargeList still adds an entry, with an empty name, since operator[]
    // creates it. Skipping it would shift every later entry away from its line.
    for (size_t i = 3; i < m_charges.size(); ++i)
        chargeBox->addItem(names[m_charges[i].charge_id]);
    chargeBox->setCurrentIndex(0);
    // Must be cleared before showLine, whose call to Recalculate would otherwise return without
    // filling in the new amount.
    m_filling = false;
    if (m_charges.empty())
        return true;
    showLine(0);
    return true;
}

// Makes one charge line the current one and loads it. An index outside m_charges, such as the
// parking entry when no such line was supplied, changes nothing.
void CRentIncrease::showLine(int index)
{
    if (index < 0 || size_t(index) >= m_charges.size())
        return;
    m_nCurrent = index;
    const INCREASEINFO& line = m_charges[size_t(index)];
    currentAmount->setText(line.amount);
    // increase_type is 0 for a percentage, 1 for an amount and 2 for the property's defaults.
    if (line.increase_type == 2) {
        useDefaults->setChecked(true);
        enableManual(false);
        Recalculate();
    } else {
        loadManually(line);
    }
}

void CRentIncrease::loadManually(const INCREASEINFO& line)
{
    m_filling = true;
    setManually->setChecked(true);
    if (line.increase_type == 1) {
        setAmount->setChecked(true);
        amountEdit->setText(cutDecimals(line.increase_amount, 2));
        amountEdit->setEnabled(true);
        percentEdit->setEnabled(false);
    } else {
        percentage->setChecked(true);
        // A type 2 line comes here when the user picks "Set manually"; its stored increase is not
        // used and the percentage starts at 0.00.
        percentEdit->setText(line.increase_type == 0 ? line.increase_amount : QStringLiteral("0.00"));
        percentEdit->setEnabled(true);
        amountEdit->setEnabled(false);
    }
    decreaseBox->setCurrentIndex(line.decrease_type);
    decreaseEdit->setText(line.decrease_type == 1 ? cutDecimals(line.decrease_amount, 2) : line.decrease_amount);
    roundHowBox->setCurrentIndex(line.round_how);
    // There is no separate rounding flag: a step other than 0 means rounding is on, matching the
    // "0.00" that SaveCurrentCharge writes when it is off.
    roundBox->setChecked(CNumber::parseDouble(line.increase_round) != 0);
    roundEdit->setText(line.increase_round);
    m_filling = false;
    enableManual(true);
    Recalculate();
}

void CRentIncrease::enableManual(bool on)
{
    // Comes first because it enables decreaseEdit for types 0 and 1; run after the block below, it
    // would reopen the edit while the defaults are in use.
    onDecreaseChanged();
    percentage->setEnabled(on);
    setAmount->setEnabled(on);
    if (!on) {
        percentEdit->setEnabled(false);
        amountEdit->setEnabled(false);
        decreaseEdit->setEnabled(false);
        // Unticked before the lines below read it, so the step and direction are disabled too. The
        // line keeps its stored step, as SaveCurrentCharge writes only the type while the defaults
        // are chosen.
        roundBox->setChecked(false);
    }
    roundEdit->setEnabled(roundBox->isChecked());
    roundHowBox->setEnabled(roundBox->isChecked());
    roundBox->setEnabled(on);
    newAmountEdit->setEnabled(on);
    decreaseBox->setEnabled(on);
}

// Fits decreaseEdit to the chosen decrease kind and reloads the line's stored figure, so a number
// typed but not yet saved is replaced. A stored "2.1255" reads "2.1255" as a percentage and "2.12"
// as an amount.
void CRentIncrease::onDecreaseChanged()
{
    const int type = decreaseBox->currentIndex();
    const QString stored = m_nCurrent >= 0 && size_t(m_nCurrent) < m_charges.size()
        ? m_charges[size_t(m_nCurrent)].decrease_amount
        : QString();
    // The flag is put back to its earlier value, not simply cleared, so a caller that is itself
    // filling controls stays covered. Changing the type and text then leads to one Recalculate at
    // the end.
    const bool wasFilling = m_filling;
    m_filling = true;
    if (type == 0 || type == 1) {
        decreaseEdit->setEnabled(true);
        decreaseEdit->SetType(type == 0 ? CParsedEdit::Amount4 : CParsedEdit::Amount);
        decreaseEdit->setText(cutDecimals(stored, type == 0 ? 4 : 2));
        percentSign->setVisible(type == 0);
        dollarSign->setVisible(type == 1);
    } else {
        decreaseEdit->setEnabled(false);
    }
    m_filling = wasFilling;
    Recalculate();
}

double CRentIncrease::oldAmount() const
{
    if (m_nCurrent < 0 || size_t(m_nCurrent) >= m_charges.size())
        return 0;
    return CNumber::parseDouble(m_charges[size_t(m_nCurrent)].amount);
}

void CRentIncrease::Recalculate()
{
    if (m_filling || useDefaults->isChecked())
        return;
    const bool byPercent = percentage->isChecked();
    const int decrease = decreaseBox->currentIndex();
    // The second argument is 0 for a percentage and 1 for an amount, the same codes as
    // increase_type. An unticked Round box passes a step of 0, and decrease kinds 2 and 3 are both
    // passed as 2.
    const double value = GetAmount(oldAmount(), byPercent ? 0 : 1,
                                   CNumber::parseDouble(byPercent ? percentEdit->text() : amountEdit->text()),
                                   roundBox->isChecked() ? CNumber::parseDouble(roundEdit->text()) : 0,
                                   roundHowBox->currentIndex(), short(decrease == 0 || decrease == 1 ? decrease : 2),
                                   CNumber::parseDouble(decreaseEdit->text()));
    // A difference under half a cent counts as equal, so "1025" is not rewritten when the result
    // is 1025.00. An empty field does not count as shown, even when the result is 0.
    const bool shown = !newAmountEdit->text().isEmpty()
        && std::abs(CNumber::parseDouble(newAmountEdit->text()) - value) < 0.005;
    if (newAmountEdit->hasFocus() || shown)
        return;
    const bool wasFilling = m_filling;
    m_filling = true;
    newAmountEdit->setText(ht::moneyText(value));
    m_filling = wasFilling;
}

// Turns a typed total into the increase that leads to it. With an old amount of 1000, typing 1025
// gives a difference of 25. If the percentage is already 2.5, then 1000 * 2.5 / 100 is 25 too and
// the percentage stays; otherwise the line switches to a set amount of 25. A total below the old
// amount gives a negative increase.
void CRentIncrease::onNewAmountTyped()
{
    const double old = oldAmount();
    const double difference = CNumber::parseDouble(newAmountEdit->text()) - old;
    if (setAmount->isChecked() && std::abs(CNumber::parseDouble(amountEdit->text()) - difference) <= 0.005)
        return;
    if (percentage->isChecked()
        && std::abs(old * CNumber::parseDouble(percentEdit->text()) / 100 - difference) <= 0.005)
        return;
    // setChecked does not emit clicked, so chooseKind does not run and the two edits are switched
    // by hand.
    setAmount->setChecked(true);
    amountEdit->setText(ht::moneyText(difference));
    amountEdit->setEnabled(true);
    percentEdit->setEnabled(false);
    Recalculate();
}

// Index 0 leaves the LMR to the building's defaults, so the letter action and the tenant charge
// can be set only from index 1 on.
void CRentIncrease::onLmrActionChanged()
{
    const bool chosen = lmrActionBox->currentIndex() > 0;
    letterActionBox->setEnabled(chosen);
    chargeTenantBox->setEnabled(chosen);
}

void CRentIncrease::showLetter()
{
    QString text = QStringLiteral("None Selected");
    // Having no session also keeps the placeholder text, while a letter id without a row in Notes
    // shows an empty text.
    if (m_nLetter != 0 && m_nLetter != -1 && m_pDB) {
        CResultSet rows = m_pDB->MakeResultSet(ht::sql("SELECT Description FROM Notes WHERE ID = ?", m_nLetter));
        if (CRow row = rows.GetNextRow())
            text = row("Description").str();
        else
            text.clear();
    }
    letterText->setText(text);
}

void CRentIncrease::onChangeLetter()
{
    const std::optional<int> chosen = ht::BoundExport(QString::fromLatin1(ht::notes::kModule),
                                                      ht::notes::kChooseTemplate)
                                          .callIfBound(m_pDB, static_cast<QWidget*>(this), 0, 3);
    if (!chosen || *chosen == 0)
        return;
    m_nLetter = *chosen;
    showLetter();
}

void CRentIncrease::SaveCurrentCharge()
{
    if (m_nCurrent < 0 || size_t(m_nCurrent) >= m_charges.size())
        return;
    INCREASEINFO& line = m_charges[size_t(m_nCurrent)];
    if (useDefaults->isChecked()) {
        // Only the type changes; the line's own amounts, decrease and rounding keep their last
        // stored values.
        line.increase_type = 2;
        return;
    }
    line.increase_type = percentage->isChecked() ? 0 : 1;
    line.increase_amount = percentage->isChecked() ? percentEdit->text() : amountEdit->text();
    line.decrease_amount = decreaseEdit->text();
    line.decrease_type = short(decreaseBox->currentIndex());
    if (roundBox->isChecked()) {
        line.round_how = short(roundHowBox->currentIndex());
        line.increase_round = roundEdit->text();
    } else {
        // A step of 0.00 stands for no rounding and is what loadManually tests; round_how keeps
        // its last value.
        line.increase_round = QStringLiteral("0.00");
    }
}

void CRentIncrease::OnOK()
{
    // Packs the action and the tenant flag into one number again: action 2 with the box ticked
    // gives 2 + 8 = 10.
    m_nLMRIncreaseType = lmrActionBox->currentIndex() + (chargeTenantBox->isChecked() ? 8 : 0);
    SaveCurrentCharge();
    m_nLetterAction = letterActionBox->currentIndex();
    ht::Dialog::OnOK();
}

// Works on copies, so a cancelled dialog leaves the charge lines and LMR settings untouched. The
// members must be filled before DoModal, because OnInitDialog reads them as the dialog opens.
bool RunRentIncrease(IncreaseDialogData& data)
{
    CRentIncrease dialog(data.parent);
    dialog.m_pDB = data.session;
    dialog.m_sProperty = data.property;
    dialog.m_sUnit = data.unit;
    dialog.m_sMonth = data.month;
    dialog.m_charges = data.settings.entries;
    dialog.m_nLMRIncreaseType = data.settings.lmrIncreaseType;
    dialog.m_sLMRIncreaseAmount = data.settings.lmrIncreaseAmount;
    dialog.m_nLetter = data.settings.lmrLetter;
    dialog.m_nLetterAction = data.settings.lmrAction;
    if (dialog.DoModal() != ht::Dialog::IDOK)
        return false;
    data.settings.entries = dialog.m_charges;
    data.settings.lmrIncreaseType = short(dialog.m_nLMRIncreaseType);
    // The dialog has no control for this amount; it comes back as it went in.
    data.settings.lmrIncreaseAmount = dialog.m_sLMRIncreaseAmount;
    data.settings.lmrLetter = dialog.m_nLetter;
    data.settings.lmrAction = dialog.m_nLetterAction;
    return true;
}
