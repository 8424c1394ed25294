#pragma once
// The mailing name and address of one unit: its property's (the default) or
// its own. Edits a copy of the caller's unit; on OK the caller copies it back.
// Nothing is written here: the unit editor saves the unit.

#include "core/property/apt.h"
#include "platform/dialog.h"

class CCountryList;
class CParsedEdit;
class CProvince;
class DBPERM;
class QCheckBox;
class QLabel;
class QLineEdit;

class CUnitAddressDlg : public ht::Dialog {
    Q_OBJECT

public:
    CUnitAddressDlg(DBPERM* session, const APT& unit, QWidget* parent = nullptr);

    const APT& unit() const { return m_unit; }

    QCheckBox* useDefault;
    QLineEdit* unitName;
    QLineEdit* street;
    QLineEdit* city;
    CProvince* province;
    CParsedEdit* postal;
    CCountryList* country;
    QLabel* provinceLabel;
    QLabel* postalLabel;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnUseDefault();
    void OnCountryChanged();

    DBPERM* m_db;
    APT m_unit;
};
