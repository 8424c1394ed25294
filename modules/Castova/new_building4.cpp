/*
 * Edits a property's rent, LMR, letter and accounting defaults, and can store most of them as the
 * defaults for other properties. load and clear fill the widgets and SaveToBuilding copies them
 * back into a record. The letters, the company, its "use defaults" flag and the account ids live
 * in members beside the widgets, and the save reads those members. After a load the company is
 * first shown as stored; the first showing of the page then settles the choice through
 * selectCompany. m_pDB has to be set before the letter names and the company list can be filled.
 */
#include "modules/Castova/new_building4.h"

#include "controls/form_hyperlink.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "core/property/building.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "modules/Castova/build_accounting_defaults.h"
#include "modules/Castova/headed_page.h"
#include "modules/Castova/new_building2.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The account columns of a property, in the order the accounting defaults dialog holds them.
const char* const kDefaultsAccountColumns[] = {
    "rentrecid", "otherrecid",   "vacancylossid", "lmracctid",       "rentincomeid",           "otherincomeid",
    "bankid",    "rentcreditid", "lmrcreditid",   "parkingincomeid", "commercial_rent_income", "prepaidrentid",
    "nsfid"};

// The records store these lists by index, so the order of `entries` is part of the stored data:
// inserting or moving an entry changes what existing records mean.
QComboBox* defaultsComboOf(QWidget* parent, const QStringList& entries)
{
    auto* box = new QComboBox(parent);
    box->addItems(entries);
    box->setCurrentIndex(0);
    return box;
}

}  // namespace

// Builds the widgets, the layout and the connections, then calls clear for the first values. m_pDB
// is still null during that call, so no company is chosen and no letter is looked up.
CNewBuilding4::CNewBuilding4(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Defaults"));
    increaseEdit = new CParsedEdit(this, CParsedEdit::Amount4 | CParsedEdit::KeepText);
    roundCheck = new QCheckBox(tr("Round"), this);
    roundEdit = new CParsedEdit(this, CParsedEdit::Amount | CParsedEdit::KeepText);
    roundHowList = defaultsComboOf(this, {tr("either way"), tr("down"), tr("up")});
    // Only the first two entries, index 0 and 1, take an amount; decreaseTypeChanged and
    // showDecreaseUnit rely on that order.
    decreaseTypeList =
        defaultsComboOf(this, {tr("Percentage"), tr("Amount"), tr("Do not decrease"), tr("Keep tenant decrease")});
    decreaseEdit = new CParsedEdit(this, CParsedEdit::Amount4 | CParsedEdit::KeepText);
    nsfEdit = new CParsedEdit(this, CParsedEdit::Amount | CParsedEdit::KeepText);
    // The index shares one stored number with the check box below, which adds 8. The indexes 0 to
    // 3 leave that bit free, and an index of 8 or more would collide with it.
    interestActionList = defaultsComboOf(this,
                                         {tr("Increase LMR, send letter"), tr("Issue credit, send letter"),
                                          tr("Issue cheque, send letter"), tr("No action, send letter")});
    lmrUpdateCheck = new QCheckBox(tr("Charge tenant to update LMR on increase"), this);
    interestRateEdit = new CParsedEdit(this, CParsedEdit::Amount4 | CParsedEdit::KeepText);
    // The loops take references to the pointers, so the new widgets are stored in the member
    // arrays themselves.
    for (QLabel*& label : letterLabels)
        label = new QLabel(this);
    for (QPushButton*& button : letterButtons)
        button = new QPushButton(tr("Change"), this);
    const QStringList actions{tr("Just Save"), tr("Save & Print")};
    creditActionList = defaultsComboOf(this, actions);
    chequeActionList = defaultsComboOf(this, actions);
    otherActionList = defaultsComboOf(this, actions);
    separateParkingCheck = new QCheckBox(tr("Charge Parking Separately"), this);
    prepaidCheck = new QCheckBox(tr("Monthly adjustments for prepaid rent"), this);
    useDefaultsCheck = new QCheckBox(tr("Use Defaults"), this);
    companyList = new CDBCBox<COMPANY>(this);
    useCompanyDefaultsCheck = new QCheckBox(tr("Use Defaults from Accounting Company"), this);
    accountingButton = new QPushButton(tr("Change &Accounting Defaults"), this);
    setDefaultButton = new QPushButton(tr("Set As Default"), this);
    addressLink = new CFormHyperlink(this);
    addressLink->setText(tr("Address/Notes"));
    addressLink->SetURL(1);
    managerLink = new CFormHyperlink(this);
    managerLink->setText(tr("Manager Info"));
    managerLink->SetURL(2);

    // These two unit labels are members, unlike those made by withUnit, because showDecreaseUnit
    // swaps them with the decrease type.
    decreaseDollarLabel = new QLabel(tr("$"), this);
    decreasePercentLabel = new QLabel(tr("%"), this);
    // An edit with its unit beside it: `before` and `after` are the unit's texts.
    const auto withUnit = [this](const QString& before, QWidget* field, const QString& after) {
        auto* row = new QHBoxLayout;
        if (!before.isEmpty())
            row->addWidget(new QLabel(before, this));
        row->addWidget(field, 1);
        if (!after.isEmpty())
            row->addWidget(new QLabel(after, this));
        return row;
    };
    auto* rent = new QFormLayout;
    rent->addRow(tr("Increase rent yearly by"), withUnit(QString(), increaseEdit, tr("%")));
    auto* round = new QHBoxLayout;
    round->addWidget(roundCheck);
    round->addWidget(roundHowList);
    round->addWidget(new QLabel(tr("to the nearest"), this));
    round->addLayout(withUnit(tr("$"), roundEdit, QString()));
    rent->addRow(round);
    rent->addRow(tr("Decrease rent by:"), decreaseTypeList);
    auto* decrease = new QHBoxLayout;
    decrease->addWidget(decreaseDollarLabel);
    decrease->addWidget(decreaseEdit, 1);
    decrease->addWidget(decreasePercentLabel);
    rent->addRow(QString(), decrease);
    rent->addRow(tr("NSF Cheque Charge"), withUnit(tr("$"), nsfEdit, QString()));
    lmrBox = new QGroupBox(tr("LMR Information"), this);
    auto* lmr = new QFormLayout(lmrBox);
    lmr->addRow(tr("Interest Action :"), interestActionList);
    lmr->addRow(tr("Interest Rate :"), withUnit(QString(), interestRateEdit, tr("%")));
    lmr->addRow(lmrUpdateCheck);
    // Each letter's row holds its label, its "Change" and its default action.
    const auto letterRow = [this](int which, QComboBox* action) {
        auto* row = new QHBoxLayout;
        row->addWidget(letterLabels[which], 1);
        row->addWidget(letterButtons[which]);
        row->addWidget(new QLabel(tr("Default action:"), this));
        row->addWidget(action);
        return row;
    };
    // The numbers index letterLabels, letterButtons and letters alike: 0 is the cheque letter, 1
    // the credit letter and 2 the letter for other cases. load and SaveToBuilding use the same
    // mapping, though the rows stand in another order.
    lmr->addRow(tr("Letter to send on credit:"), letterRow(1, creditActionList));
    lmr->addRow(tr("Letter to send on cheque:"), letterRow(0, chequeActionList));
    lmr->addRow(tr("Letter to send in other cases:"), letterRow(2, otherActionList));
    auto* accounting = new QFormLayout;
    accounting->addRow(tr("Default Accounting Company"), companyList);
    accounting->addRow(useCompanyDefaultsCheck);
    accounting->addRow(accountingButton);
    auto* layout = new QGridLayout;
    headedPage(this, tr("Property Defaults"),
               tr("Set various property defaults here, such as the default charge on an NSF cheque, the yearly rent "
                  "increase information, and the yearly LMR increase information."))
        ->addLayout(layout);
    layout->addLayout(rent, 0, 0);
    layout->addWidget(lmrBox, 0, 1, 3, 1);
    layout->addWidget(separateParkingCheck, 1, 0);
    layout->addWidget(prepaidCheck, 2, 0);
    layout->addLayout(accounting, 3, 0);
    layout->addWidget(useDefaultsCheck, 4, 0);
    layout->addWidget(setDefaultButton, 4, 1, Qt::AlignLeft);
    layout->setRowStretch(5, 1);
    layout->addLayout(jumpRow(this, {addressLink, managerLink, hereLabel(this, tr("Defaults"))}), 6, 0, 1, 2);

    connect(roundCheck, &QCheckBox::toggled, roundEdit, &QWidget::setEnabled);
    // activated fires for the user's choice only. When code sets the type, the unit is brought up
    // to date by applyUseDefaults instead.
    connect(decreaseTypeList, &QComboBox::activated, this, [this] { decreaseTypeChanged(); });
    connect(useDefaultsCheck, &QCheckBox::toggled, this, [this] { applyUseDefaults(); });
    connect(companyList, &QComboBox::activated, this, [this] { companyChanged(); });
    // Keeps the member in step with the tick, since SaveToBuilding reads the member. The
    // property's own accounts can be edited only while the company's defaults are not used.
    connect(useCompanyDefaultsCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_useCompanyDefaults = on;
        accountingButton->setEnabled(!on);
    });
    connect(accountingButton, &QPushButton::clicked, this, [this] { changeAccountingDefaults(); });
    connect(setDefaultButton, &QPushButton::clicked, this, [this] { SetAsDefault(); });
    for (int which = 0; which < 3; ++which)
        connect(letterButtons[which], &QPushButton::clicked, this, [this, which] { chooseLetter(which); });
    // Has to stay last, as clear touches nearly every widget made above.
    clear();
}

// Refills the list from the database and selects again by companyId, so m_pDB should be set first.
void CNewBuilding4::fillCompanies()
{
    companyList->SetData(m_pDB, false);
    // "[None]" is offered at the top, with id -1, unless the IntegratedAccounting option is "1".
    if (!m_pDB || m_pDB->options.value(QStringLiteral("IntegratedAccounting")) != QLatin1String("1")) {
        companyList->insertItem(0, tr("[None]"));
        companyList->SetItemData(0, -1);
    }
    selectCompany();
}

// Looks for companyId in the list and falls back to the first entry when the id is below 1 or not
// found, or to no selection when the list is empty.
void CNewBuilding4::selectCompany()
{
    if (companyId < 1 || companyList->SetCurSelData(companyId, 0) < 0)
        companyList->setCurrentIndex(companyList->count() > 0 ? 0 : -1);
    // Selecting from code does not send activated, so the members are brought in line with the
    // list here.
    companyChanged();
}

// Takes over the selected company's id. With company 4 held, choosing 7 stores 7 and turns the
// company's defaults on, while choosing 4 again leaves the flag as it was.
void CNewBuilding4::companyChanged()
{
    CDBItem* company = companyList->GetCurData();
    // Without a selected item the id becomes 0 and the flag is left alone.
    if (!company) {
        companyId = 0;
        return;
    }
    if (company->GetID() != companyId) {
        companyId = company->GetID();
        m_useCompanyDefaults = true;
    }
}

// The amount can be edited for types 0 and 1 only, and not while Use Defaults is ticked. For "Do
// not decrease" and "Keep tenant decrease" it is greyed out.
void CNewBuilding4::decreaseTypeChanged()
{
    decreaseEdit->setEnabled(decreaseTypeList->currentIndex() < 2 && !useDefaultsCheck->isChecked());
    showDecreaseUnit();
}

void CNewBuilding4::showDecreaseUnit()
{
    const int type = decreaseTypeList->currentIndex();
    // The other types have no unit of their own, so the edit's type and the visible label stay as
    // they were.
    if (type == 0 || type == 1) {
        decreaseEdit->SetType(type == 0 ? CParsedEdit::Amount4 | CParsedEdit::KeepText
                                        : CParsedEdit::Amount | CParsedEdit::KeepText);
        decreaseDollarLabel->setVisible(type == 1);
        decreasePercentLabel->setVisible(type == 0);
    }
}

// Switches the default fields on or off without changing their values. The company list, its check
// box and the accounting button are not included, because they follow m_useCompanyDefaults or stay
// available.
void CNewBuilding4::applyUseDefaults()
{
    const bool enabled = !useDefaultsCheck->isChecked();
    lmrBox->setEnabled(enabled);
    // Disabling the group box already greys its children, but a child disabled by its own
    // setEnabled call stays so when the box comes back. Each field is therefore set as well.
    for (QWidget* field : {static_cast<QWidget*>(increaseEdit), static_cast<QWidget*>(interestRateEdit),
                           static_cast<QWidget*>(decreaseTypeList), static_cast<QWidget*>(lmrUpdateCheck),
                           static_cast<QWidget*>(separateParkingCheck), static_cast<QWidget*>(nsfEdit),
                           static_cast<QWidget*>(roundHowList), static_cast<QWidget*>(interestActionList),
                           static_cast<QWidget*>(creditActionList), static_cast<QWidget*>(chequeActionList),
                           static_cast<QWidget*>(otherActionList), static_cast<QWidget*>(prepaidCheck),
                           static_cast<QWidget*>(roundCheck), static_cast<QWidget*>(letterButtons[0]),
                           static_cast<QWidget*>(letterButtons[1]), static_cast<QWidget*>(letterButtons[2]),
                           static_cast<QWidget*>(roundEdit), static_cast<QWidget*>(decreaseEdit)})
        field->setEnabled(enabled);
    // load and clear change the decrease type without a user signal, so the unit is refreshed on
    // this path.
    showDecreaseUnit();
}

// Stores the id and shows the template's description. The id is kept even if Notes has no such
// row; the label is then empty, having been cleared first so that the previous letter's name
// cannot remain.
void CNewBuilding4::setLetter(int which, int id)
{
    letters[which] = id;
    letterLabels[which]->clear();
    if (id == 0 || !m_pDB)
        return;
    CResultSet result = m_pDB->MakeResultSet(ht::sql("SELECT Description FROM Notes WHERE ID = ?", id));
    if (CRow row = result.GetNextRow())
        letterLabels[which]->setText(row(0).str());
}

// Lets the user pick a template and changes the letter only in the page. The record gets it in
// SaveToBuilding.
void CNewBuilding4::chooseLetter(int which)
{
    // Flags 3: the "&Select" button and the "None" entry.
    const int chosen = ht::BoundExport(QString::fromLatin1(ht::notes::kModule), ht::notes::kChooseTemplate)
                           .callIfBound(m_pDB, this, 0, 3)
                           .value_or(0);
    // 0 also stands for a chooser that is not bound, through value_or, and the present letter is
    // kept.
    if (chosen == 0)
        return;
    // The "None" answer is stored as -1, distinct from the 0 of a letter never set. It needs no
    // lookup, so it is handled before the database check.
    if (chosen == -1) {
        letters[which] = -1;
        letterLabels[which]->setText(tr("None selected"));
        return;
    }
    if (!m_pDB)
        return;
    CResultSet result = m_pDB->MakeResultSet(ht::sql("SELECT Description FROM Notes WHERE ID = ?", chosen));
    // A template gone meanwhile keeps the letter as it was.
    if (CRow row = result.GetNextRow()) {
        letterLabels[which]->setText(row(0).str());
        letters[which] = chosen;
    }
}

// Fills the page from the record and holds the letters, accounts and company in members. Nothing
// is corrected here: a company missing from the list keeps its stored id until the page is shown.
void CNewBuilding4::load(const BUILDING& record)
{
    increaseEdit->setText(CNumber::toString(record.increasepercent, 4));
    // An amount of 0 only unticks Round: the amount and the method shown stay as they were.
    roundCheck->setChecked(record.increaseround != 0.0);
    if (record.increaseround != 0.0) {
        roundEdit->setText(ht::moneyText(record.increaseround));
        roundHowList->setCurrentIndex(record.increaseroundhow);
    }
    decreaseTypeList->setCurrentIndex(record.decreasetype);
    // An amount gets two decimals and the other types four, so 50 shows as 50.00 for type 1 and
    // 2.5 as 2.5000 for type 0.
    decreaseEdit->setText(CNumber::toString(record.decreasepercent, record.decreasetype == 1 ? 2 : 4));
    nsfEdit->setText(ht::moneyText(record.nsfcharge));
    // Splits the stored number into the action and the check box bit. A value of 10 gives index 2,
    // "Issue cheque, send letter", with the LMR update ticked, since 10 is 2 + 8.
    interestActionList->setCurrentIndex(record.lmrincreasetype & ~8);
    lmrUpdateCheck->setChecked((record.lmrincreasetype & 8) != 0);
    interestRateEdit->setText(CNumber::toString(record.lmrincreaseamount, 4));
    setLetter(0, record.lmrchequeletter);
    setLetter(1, record.lmrcreditletter);
    setLetter(2, record.lmrincreaseletter);
    creditActionList->setCurrentIndex(record.lmrcreditaction);
    chequeActionList->setCurrentIndex(record.lmrchequeaction);
    otherActionList->setCurrentIndex(record.lmrincreaseaction);
    separateParkingCheck->setChecked(record.separate_parking);
    prepaidCheck->setChecked(record.post_prepaid);
    useDefaultsCheck->setChecked(record.use_default_defaults);
    accounts = record.accounts;
    companyId = record.company.GetID();
    m_useCompanyDefaults = record.use_building_defaults;
    // Shown as stored; the start's company choice waits until the page is shown.
    if (companyList->SetCurSelData(companyId, 0) < 0)
        companyList->setCurrentIndex(-1);
    m_companyStepsPending = true;
    showCompanyDefaults();
}

// Brings the company check box and the accounting button in line with m_useCompanyDefaults. The
// button is set explicitly because the box sends no signal when its tick does not change.
void CNewBuilding4::showCompanyDefaults()
{
    useCompanyDefaultsCheck->setChecked(m_useCompanyDefaults);
    accountingButton->setEnabled(!m_useCompanyDefaults);
    applyUseDefaults();
}

void CNewBuilding4::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs once after each load. selectCompany may replace a stored company that is not listed and
    // turn the company's defaults on, so showCompanyDefaults has to follow it to show the result.
    if (m_companyStepsPending) {
        m_companyStepsPending = false;
        selectCompany();
        showCompanyDefaults();
    }
    // Every activation gives the default fields back their "Use Defaults"
    // state, the round and decrease amounts included.
    applyUseDefaults();
}

// Also serves the constructor, so it has to work without a database.
void CNewBuilding4::clear()
{
    // Drops a company step left by an earlier load, since the company is chosen right here.
    m_companyStepsPending = false;
    // A new property starts from the page's first values, not from one shown before.
    increaseEdit->setText(QStringLiteral("0.0000"));
    roundCheck->setChecked(false);
    roundEdit->setText(QStringLiteral("0.00"));
    roundHowList->setCurrentIndex(0);
    decreaseTypeList->setCurrentIndex(0);
    decreaseEdit->setText(QStringLiteral("0.00"));
    nsfEdit->setText(QStringLiteral("25.00"));
    interestActionList->setCurrentIndex(0);
    lmrUpdateCheck->setChecked(false);
    interestRateEdit->setText(QStringLiteral("6.0000"));
    for (int which = 0; which < 3; ++which)
        setLetter(which, 0);
    creditActionList->setCurrentIndex(0);
    chequeActionList->setCurrentIndex(0);
    otherActionList->setCurrentIndex(0);
    separateParkingCheck->setChecked(false);
    prepaidCheck->setChecked(false);
    useDefaultsCheck->setChecked(false);
    accounts.clear();
    // A new property starts with the current company. Without a database the id is 0 and the list
    // is left as it is.
    companyId = m_pDB ? GetCurrentCompany(m_pDB) : 0;
    m_useCompanyDefaults = true;
    if (m_pDB)
        selectCompany();
    m_useCompanyDefaults = true;
    showCompanyDefaults();
}

// Copies widgets and members into the record and always returns true; storing the record is up to
// the caller. Fields greyed out by Use Defaults are written too.
bool CNewBuilding4::SaveToBuilding(BUILDING& record) const
{
    record.use_default_defaults = useDefaultsCheck->isChecked();
    record.increasepercent = CNumber::parseDouble(increaseEdit->text());
    record.nsfcharge = CNumber::parseDouble(nsfEdit->text());
    if (roundCheck->isChecked()) {
        record.increaseround = CNumber::parseDouble(roundEdit->text());
        record.increaseroundhow = roundHowList->currentIndex();
    } else {
        // An amount of 0 is how the record says "no rounding", and load unticks Round for it. The
        // rounding method already in the record is left unchanged.
        record.increaseround = 0.0;
    }
    record.decreasetype = decreaseTypeList->currentIndex();
    record.decreasepercent = CNumber::parseDouble(decreaseEdit->text());
    // The reverse of the split in load: index 2 with the box ticked gives 2 + 8 = 10.
    record.lmrincreasetype = interestActionList->currentIndex() + (lmrUpdateCheck->isChecked() ? 8 : 0);
    record.lmrincreaseamount = CNumber::parseDouble(interestRateEdit->text());
    record.lmrchequeletter = letters[0];
    record.lmrcreditletter = letters[1];
    record.lmrincreaseletter = letters[2];
    record.lmrcreditaction = creditActionList->currentIndex();
    record.lmrchequeaction = chequeActionList->currentIndex();
    record.lmrincreaseaction = otherActionList->currentIndex();
    record.separate_parking = separateParkingCheck->isChecked();
    record.post_prepaid = prepaidCheck->isChecked();
    // Written from the member, not the list, so a property saved before its page was ever shown
    // keeps its stored company.
    record.company.PutID(companyId);
    record.use_building_defaults = m_useCompanyDefaults;
    record.accounts = accounts;
    return true;
}

// Passes the accounts to a dialog and takes them back on OK. The results stay in the page's
// members until SaveToBuilding copies them to the record.
void CNewBuilding4::changeAccountingDefaults()
{
    CBuildAccountingDefaults dialog(m_pDB, this);
    dialog.companyId = companyId;
    // Must match kDefaultsAccountColumns entry by entry, as both loops pair them by position. An
    // account added or moved in just one of the two would be stored under another account's
    // column.
    int* held[] = {&dialog.rentrecid,
                   &dialog.otherrecid,
                   &dialog.vacancylossid,
                   &dialog.lmracctid,
                   &dialog.rentincomeid,
                   &dialog.otherincomeid,
                   &dialog.bankid,
                   &dialog.rentcreditid,
                   &dialog.lmrcreditid,
                   &dialog.parkingincomeid,
                   &dialog.commercial_rent_income,
                   &dialog.prepaidrentid,
                   &dialog.nsfid};
    for (size_t k = 0; k < std::size(held); ++k)
        *held[k] = accounts[QString::fromLatin1(kDefaultsAccountColumns[k])];
    // The dialog counts from 0 and the columns from 1, so index 0 is prop_custom1 and index 10 is
    // prop_custom11.
    for (int k = 0; k < 11; ++k)
        dialog.prop_custom[k] = accounts[QStringLiteral("prop_custom%1").arg(k + 1)];
    dialog.use_building_defaults = m_useCompanyDefaults ? 1 : 0;
    // Any result other than OK leaves the accounts and the flag untouched.
    if (dialog.DoModal() != ht::Dialog::IDOK)
        return;
    for (size_t k = 0; k < std::size(held); ++k)
        accounts[QString::fromLatin1(kDefaultsAccountColumns[k])] = *held[k];
    for (int k = 0; k < 11; ++k)
        accounts[QStringLiteral("prop_custom%1").arg(k + 1)] = dialog.prop_custom[k];
    m_useCompanyDefaults = dialog.use_building_defaults != 0;
}

// Takes the values from the page as it stands, saved or not, and writes them as options. The
// question is asked first and No is its preset answer, because other properties change too.
void CNewBuilding4::SetAsDefault()
{
    ht::PromptRequest question;
    question.text = tr("Are you sure you would like to set the property defaults to those on this screen? This will "
                       "also update all other properties that are set to use the default property defaults.");
    question.caption = tr("Are you sure?");
    question.buttons = ht::PromptButtons::YesNo;
    question.defaultAnswer = ht::IDNO;
    question.parent = this;
    if (ht::PromptService::show(question) != ht::IDYES || !m_pDB)
        return;
    // The options are stored as text: a list becomes its index, such as "2", and a check box "1"
    // or "0".
    const auto index = [](const QComboBox* box) { return QString::number(box->currentIndex()); };
    const auto check = [](const QCheckBox* box) { return QString::number(box->isChecked() ? 1 : 0); };
    const std::map<QString, QString> entries{
        {QStringLiteral("default_building_increasepercent"), increaseEdit->text()},
        {QStringLiteral("default_building_nsf"), nsfEdit->text()},
        {QStringLiteral("default_building_increaseround"), roundEdit->text()},
        {QStringLiteral("default_building_increaseroundhow"), index(roundHowList)},
        {QStringLiteral("default_building_decreasetype"), index(decreaseTypeList)},
        {QStringLiteral("default_building_lmrincreasetype"), index(interestActionList)},
        {QStringLiteral("default_building_lmrincreaseamount"), interestRateEdit->text()},
        {QStringLiteral("default_building_lmrcreditaction"), index(creditActionList)},
        {QStringLiteral("default_building_lmrchequeaction"), index(chequeActionList)},
        {QStringLiteral("default_building_lmrincreaseaction"), index(otherActionList)},
        {QStringLiteral("default_building_separate_parking"), check(separateParkingCheck)},
        {QStringLiteral("default_building_post_prepaid"), check(prepaidCheck)},
        {QStringLiteral("default_building_lmrchequeletter"), CNumber::toString(letters[0], 0)},
        {QStringLiteral("default_building_lmrcreditletter"), CNumber::toString(letters[1], 0)},
        {QStringLiteral("default_building_lmrincreaseletter"), CNumber::toString(letters[2], 0)},
    };
    bool written = false;
    {
        // The options and their copies into the properties stand or fall
        // together; the session's settings change only when they stood.
        ht::TransactionScope scope(*m_pDB);
        // The steps run in this order and stop at the first failure, so commit is reached only
        // when the options were written and copied into the properties.
        written = UpdateDefaults(m_pDB, entries) > 0 && BUILDING::SetAccountingDefaults(m_pDB) && scope.commit();
    }
    // Shown after the scope has closed, so no transaction stays open while the message waits for
    // an answer.
    if (!written) {
        ht::PromptService::show(tr("The property defaults could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
    }
}
