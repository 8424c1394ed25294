/*
 * Keeps the province list, labels and postal box of an address in step with its country.
 * selectAddressCountry() chooses the country and, if the list has it, passes on to
 * showAddressCountry(), which also serves when the country is already chosen.
 */
#include "modules/Castova/address_country.h"

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"

#include <QLabel>
#include <QObject>
#include <QString>

namespace {
// buildings.PostalCode and buildings.OwnerPostal
constexpr int kPostalColumnLength = 20;
}  // namespace

CParsedEdit* newPostalEdit(QWidget* parent)
{
    auto* edit = new CParsedEdit(parent);
    edit->SetType(CParsedEdit::PostalCode);
    edit->setMaxLength(kPostalColumnLength);
    return edit;
}

void showAddressCountry(const AddressCountryBoxes& boxes, int province, DBPERM* session)
{
    if (boxes.countries->currentIndex() < 0)
        return;
    const int country = boxes.countries->GetData();
    // Read before SetType() below empties the box.
    const QString postal = boxes.postal->text();
    boxes.provinces->setData(country, session);
    if (country == 1) {
        boxes.provinceLabel->setText(QObject::tr("Province"));
        boxes.postalLabel->setText(QObject::tr("Postal Code"));
        boxes.postal->SetType(CParsedEdit::PostalCode);
    } else if (country == 2) {
        boxes.provinceLabel->setText(QObject::tr("State"));
        boxes.postalLabel->setText(QObject::tr("Zip Code"));
        boxes.postal->SetType(CParsedEdit::TenChars);
    } else {
        boxes.postal->SetType(0);
    }
    // A new postal type clears the edit.
    if (boxes.provinces->SetCurSelData(province, 0) >= 0)
        boxes.postal->setText(postal);
}

void selectAddressCountry(const AddressCountryBoxes& boxes, int country, int province, DBPERM* session)
{
    // Filled only while empty, so the pages can call this for each address they show.
    if (boxes.countries->count() == 0)
        boxes.countries->SetData(session);
    // A country that is not in the list leaves provinces, labels and postal code untouched.
    if (boxes.countries->SetCurSelData(country, 0) >= 0)
        showAddressCountry(boxes, province, session);
}
