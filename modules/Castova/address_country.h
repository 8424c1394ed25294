#pragma once
// The country part of an address on the property editor's pages: the
// provinces, the labels and the postal code's type follow the chosen country.

class CCountryList;
class CParsedEdit;
class CProvince;
class DBPERM;
class QLabel;
class QWidget;

// The country, province and postal code boxes of an address on the property
// editor's pages, with the labels that follow the country.
struct AddressCountryBoxes {
    CCountryList* countries;
    CProvince* provinces;
    QLabel* provinceLabel;
    QLabel* postalLabel;
    CParsedEdit* postal;
};
// Refills the provinces for the chosen country, gives the address that
// country's labels and postal type, and selects `province`; the postal text is
// kept when the province is found. Nothing when no country is chosen.
void showAddressCountry(const AddressCountryBoxes& boxes, int province, DBPERM* session);
// Fills the country list once, then chooses `country` and shows it.
void selectAddressCountry(const AddressCountryBoxes& boxes, int country, int province, DBPERM* session);
// The postal code box of such an address: a postal code until a country is
// chosen, and never longer than the property's postal columns hold.
CParsedEdit* newPostalEdit(QWidget* parent);
