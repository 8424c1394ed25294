/*
 * Lets the user choose between a unit's default name and address and its own, working on the copy
 * in m_unit. OnInitDialog() fills the country list first, then the provinces that depend on it,
 * then the text fields. A later change of country runs through OnCountryChanged(), which reloads
 * the provinces and switches the labels and the postal format. OnOK() gathers the fields back into
 * m_unit, where unit() makes them available to the caller.
 */
#include "modules/Castova/unit_address_dlg.h"

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <initializer_list>

namespace {

constexpr int kUnitAddressUsa = 2;  // states and ZIP codes

// Gives 0 when nothing is selected, so index -1 never reaches GetItemData().
int unitAddressSelected(const CDBList* list)
{
    return list->currentIndex() < 0 ? 0 : int(list->GetItemData(list->currentIndex()));
}

}  // namespace

CUnitAddressDlg::CUnitAddressDlg(DBPERM* session, const APT& unit, QWidget* parent) : ht::Dialog(parent), m_db(session)
{
    m_unit.Copy(&unit);
    setWindowTitle(tr("Unit Address"));
    useDefault = new QCheckBox(tr("Use default unit name and address"), this);
    unitName = new QLineEdit(this);
    street = new QLineEdit(this);
    city = new QLineEdit(this);
    province = new CProvince(this);
    postal = new CParsedEdit(this);
    country = new CCountryList(this);
    provinceLabel = new QLabel(tr("Prov"), this);
    postalLabel = new QLabel(tr("Postal"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Unit Name"), this), 0, 0);
    layout->addWidget(unitName, 0, 1, 1, 3);
    layout->addWidget(useDefault, 1, 1, 1, 3);
    layout->addWidget(new QLabel(tr("Street"), this), 2, 0);
    layout->addWidget(street, 2, 1, 1, 3);
    layout->addWidget(new QLabel(tr("City"), this), 3, 0);
    layout->addWidget(city, 3, 1, 1, 3);
    layout->addWidget(provinceLabel, 4, 0);
    layout->addWidget(province, 4, 1);
    layout->addWidget(postalLabel, 4, 2);
    layout->addWidget(postal, 4, 3);
    layout->addWidget(new QLabel(tr("Country"), this), 5, 0);
    layout->addWidget(country, 5, 1, 1, 3);
    layout->addWidget(buttons, 6, 0, 1, 4);

    connect(useDefault, &QCheckBox::toggled, this, [this] { OnUseDefault(); });
    connect(country, &QComboBox::currentIndexChanged, this, [this] { OnCountryChanged(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CUnitAddressDlg::OnInitDialog()
{
    useDefault->setChecked(m_unit.useBuildingAddress);
    // QCheckBox emits toggled only when its state changes. A unit with the box unticked would
    // cause no signal, so the fields are set by a direct call.
    OnUseDefault();
    postal->SetType(CParsedEdit::PostalCode);
    if (m_db) {
        // Filling and selecting would otherwise fire currentIndexChanged and run
        // OnCountryChanged() on a half-prepared list. The blocker ends with this block, and the
        // handler is then called once on purpose.
        const QSignalBlocker quiet(country);
        country->SetData(m_db);
        province->setData(0, m_db);
        country->SetCurSelData(m_unit.country, 0);
    }
    OnCountryChanged();
    // The province must be selected after OnCountryChanged(), which reloads the list for the
    // chosen country.
    province->SetCurSelData(m_unit.province, 0);
    unitName->setText(m_unit.unitName);
    street->setText(m_unit.address);
    city->setText(m_unit.city);
    postal->setText(m_unit.postal);
    return ht::Dialog::OnInitDialog();
}

// Disabled fields keep their text, so unticking the box again brings back what was typed.
void CUnitAddressDlg::OnUseDefault()
{
    const bool own = !useDefault->isChecked();
    for (QWidget* field : std::initializer_list<QWidget*>{unitName, street, city, postal, country, province})
        field->setEnabled(own);
}

void CUnitAddressDlg::OnCountryChanged()
{
    const int chosen = unitAddressSelected(country);
    if (m_db)
        province->setData(chosen, m_db);
    const bool usa = chosen == kUnitAddressUsa;
    provinceLabel->setText(usa ? tr("State") : tr("Prov"));
    postalLabel->setText(usa ? tr("ZIP") : tr("Postal"));
    postal->SetType(usa ? CParsedEdit::TenChars | CParsedEdit::KeepText
                        : CParsedEdit::PostalCode | CParsedEdit::KeepText);
}

void CUnitAddressDlg::OnOK()
{
    // The unit's own values are stored even when the default is in use, so they are not lost by
    // ticking the box. All fields are copied before the base class handles OK.
    m_unit.useBuildingAddress = useDefault->isChecked();
    m_unit.country = unitAddressSelected(country);
    m_unit.province = unitAddressSelected(province);
    m_unit.unitName = unitName->text();
    m_unit.address = street->text();
    m_unit.city = city->text();
    m_unit.postal = postal->text();
    ht::Dialog::OnOK();
}
