/*
 * Edits one set of bank details held in m_bankInfo. The caller fills that member before the dialog
 * runs; OnInitDialog spreads it over the controls and OnOK gathers it back, so Cancel leaves it as
 * it was. The selected country decides which provinces are listed and what the postal field
 * accepts, at opening and at each later change. Nothing is saved to the database here; that is
 * left to the caller.
 */
#include "modules/accounting/chart/bank_info_dlg.h"

#include "controls/country_list.h"
#include "controls/list_sort.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "controls/t_group_box.h"
#include "core/db/dbperm.h"
#include "core/text/number.h"
#include "modules/accounting/ledger/test_cheque.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Compared with the database id in the country row's item data, not with the row's position.
constexpr int kCanada = 1;

// The id of the selected row; -1 when none.
int selectedId(const CDBList* list)
{
    return list->currentIndex() < 0 ? -1 : int(list->GetItemData(list->currentIndex()));
}

// Sorting moves rows, so a position selected before it means nothing afterwards. The selection is
// dropped, and callers that want one must set it again by id.
void sortRows(CDBList* list)
{
    ht::sortAsListed(list);
    list->setCurrentIndex(-1);
}

}  // namespace

CBankInfoDlg::CBankInfoDlg(DBPERM* db, QWidget* parent) : ht::Dialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("CBankInfoDlg"));
    setWindowTitle(tr("Bank Information"));
    nameEdit = new QLineEdit(this);
    addressEdit = new QLineEdit(this);
    cityEdit = new QLineEdit(this);
    provinceList = new CProvince(this);
    provinceList->SetLong(0);
    countryList = new CCountryList(this);
    postalEdit = new CParsedEdit(this);
    institutionEdit = new QLineEdit(this);
    branchEdit = new QLineEdit(this);
    accountEdit = new QLineEdit(this);
    chequeEdit = new CParsedEdit(this);
    reserveEdit = new CParsedEdit(this);

    auto* numbers = new CTGroupBox(tr("Bank Information"), this);
    auto* numberGrid = new QGridLayout(numbers);
    numberGrid->addWidget(new QLabel(tr("Institution Number"), numbers), 0, 0);
    numberGrid->addWidget(institutionEdit, 0, 1);
    numberGrid->addWidget(new QLabel(tr("Branch Number"), numbers), 1, 0);
    numberGrid->addWidget(branchEdit, 1, 1);
    numberGrid->addWidget(new QLabel(tr("Account Number"), numbers), 2, 0);
    numberGrid->addWidget(accountEdit, 2, 1);

    auto* micr = new QLabel(tr("The following information is needed for MICR printing and online banking."), this);
    micr->setWordWrap(true);
    auto* chequeNote =
        new QLabel(tr("This will print below the company name on cheques. Useful for O/A or IN TRUST information."),
                   this);
    chequeNote->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the action role neither accepts nor rejects, so the dialog stays open after
    // printing.
    printVoidButton = buttons->addButton(tr("Print Void"), QDialogButtonBox::ActionRole);
    // Made after the buttons: the description on cheques comes last in the tab order.
    chequeTextEdit = new QLineEdit(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Bank Name"), this), 0, 0);
    grid->addWidget(nameEdit, 0, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Address"), this), 1, 0);
    grid->addWidget(addressEdit, 1, 1, 1, 3);
    grid->addWidget(new QLabel(tr("City"), this), 2, 0);
    grid->addWidget(cityEdit, 2, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Prov"), this), 3, 0);
    grid->addWidget(provinceList, 3, 1);
    grid->addWidget(new QLabel(tr("Country"), this), 3, 2);
    grid->addWidget(countryList, 3, 3);
    grid->addWidget(new QLabel(tr("Postal"), this), 4, 0);
    grid->addWidget(postalEdit, 4, 1);
    grid->addWidget(micr, 5, 0, 1, 4);
    grid->addWidget(numbers, 6, 0, 1, 4);
    grid->addWidget(new QLabel(tr("Current Cheque #"), this), 7, 0);
    grid->addWidget(chequeEdit, 7, 1);
    grid->addWidget(new QLabel(tr("Required Reserve"), this), 7, 2);
    grid->addWidget(reserveEdit, 7, 3);
    grid->addWidget(new QLabel(tr("Desc. on Cheque"), this), 8, 0);
    grid->addWidget(chequeTextEdit, 8, 1, 1, 3);
    grid->addWidget(chequeNote, 9, 0, 1, 4);
    grid->addWidget(buttons, 10, 0, 1, 4);

    connect(countryList, &QComboBox::currentIndexChanged, this, [this] { OnCountryChanged(); });
    connect(printVoidButton, &QPushButton::clicked, this, [this] { OnPrintVoid(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Canada gets the postal-code type without a validator; another country, or none selected (-1),
// gets up to ten digits. The validator is set after the type so that the choice made here is the
// one in force. The digits validator is made once and used again at each change of country.
void CBankInfoDlg::setPostalType()
{
    const bool canada = selectedId(countryList) == kCanada;
    postalEdit->SetType(canada ? CParsedEdit::PostalCode : CParsedEdit::TenChars);
    if (!m_postalDigits)
        m_postalDigits = digitsOnlyValidator(postalEdit, 10);
    postalEdit->setValidator(canada ? nullptr : m_postalDigits);
}

bool CBankInfoDlg::OnInitDialog()
{
    // The cheque number and a postal code outside Canada are numbers: the typed
    // box's own nine- and ten-character types let any character in, and a cheque
    // number typed with a letter would be stored as 0.
    chequeEdit->SetType(CParsedEdit::NineChars);
    // Nine digits also keep the number within an int: 999,999,999 is below 2,147,483,647.
    chequeEdit->setValidator(digitsOnlyValidator(chequeEdit, 9));
    reserveEdit->SetType(CParsedEdit::Amount);
    if (m_db) {
        // Loading, sorting and selecting each move the current index, and the handler connected in
        // the constructor would reload the provinces every time. Blocked until the end of this
        // block, it leaves one load, made below for the final country.
        const QSignalBlocker quiet(countryList);
        countryList->SetData(m_db);
        sortRows(countryList);
        countryList->SetCurSelData(m_bankInfo.country, 0);
        // Needs the country already selected, because its id chooses the provinces to load.
        provinceList->setData(selectedId(countryList), m_db);
        sortRows(provinceList);
    }
    // Called directly, since the blocked signal did not run OnCountryChanged. It comes before the
    // text so that the field has its rules when the stored code goes in.
    setPostalType();
    postalEdit->setText(m_bankInfo.postal);
    chequeEdit->setText(QString::number(m_bankInfo.current_cheque));
    // Must follow the loading and sorting above, as sortRows clears the selection.
    provinceList->SetCurSelData(m_bankInfo.province, 0);
    nameEdit->setText(m_bankInfo.name);
    addressEdit->setText(m_bankInfo.address);
    cityEdit->setText(m_bankInfo.city);
    institutionEdit->setText(m_bankInfo.institution);
    branchEdit->setText(m_bankInfo.branch);
    accountEdit->setText(m_bankInfo.account);
    reserveEdit->setText(ht::moneyText(m_bankInfo.reserve));
    chequeTextEdit->setText(m_bankInfo.account_desc_cheque);
    return ht::Dialog::OnInitDialog();
}

// The provinces of the new country, none chosen; the postal code starts again.
void CBankInfoDlg::OnCountryChanged()
{
    // The old province does not carry over: sortRows leaves the list at -1, and OnOK stores that
    // -1 if the user picks no other.
    if (m_db) {
        provinceList->setData(selectedId(countryList), m_db);
        sortRows(provinceList);
    }
    setPostalType();
}

void CBankInfoDlg::OnPrintVoid()
{
    // Passes the session and the stored cheque style but not m_bankInfo, so details typed here and
    // not yet saved are not handed to the printing.
    if (m_db)
        accounting::PrintVoid(m_db, m_db->options.value(QStringLiteral("cheque_style_name")), this);
}

// Overwrites just the members that have a control. The id, companyid and extra members keep what
// the caller put in, so the details still belong to the same record when they go back.
void CBankInfoDlg::OnOK()
{
    m_bankInfo.postal = postalEdit->text();
    m_bankInfo.current_cheque = CNumber::parseInt(chequeEdit->text());
    m_bankInfo.province = selectedId(provinceList);
    m_bankInfo.country = selectedId(countryList);
    m_bankInfo.name = nameEdit->text();
    m_bankInfo.address = addressEdit->text();
    m_bankInfo.city = cityEdit->text();
    m_bankInfo.institution = institutionEdit->text();
    m_bankInfo.branch = branchEdit->text();
    m_bankInfo.account = accountEdit->text();
    m_bankInfo.account_desc_cheque = chequeTextEdit->text();
    m_bankInfo.reserve = reserveEdit->GetWindowTextNum();
    // Last, because it ends the dialog: the caller reads m_bankInfo afterwards and must find it
    // complete.
    ht::Dialog::OnOK();
}
