#pragma once
// Divides an amount among the properties of an accounting company, or among
// the units of its properties, by percentages: proportional to floor area
// (equal when no area is known), edited by the user, zeroed, or taken from a
// split saved by name. The result is the split map; the dialog splits no
// amount itself. Saved splits hold property percentages, so they are offered
// and saved only while the division is over properties.

#include "controls/db_cbox.h"
#include "core/property/building.h"
#include "platform/dialog.h"

#include <map>
#include <vector>

class CGridCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CSplitItem : public ht::Dialog {
    Q_OBJECT

public:
    // Key 0: the kind (0 properties, 1 units); then ID -> percentage. In a
    // split over units, a property without units is keyed by minus its ID.
    using SplitMap = std::map<int, double>;
    static constexpr double kPropertySplit = 0.0;
    static constexpr double kUnitSplit = 1.0;

    explicit CSplitItem(QWidget* parent = nullptr);

    // Percentages proportional to `areas`, or equal when they add up to
    // nothing, each rounded to two decimals.
    static std::vector<double> proportionalPercentages(const std::vector<double>& areas);

    void ShowPropertySplit();
    void ShowUnitSplit();
    void OnProportional();
    void OnZeroAll();
    void OnSaveSplit();
    void OnSavedSplitChosen();
    void ListSavedSplits();

    DBPERM* m_pDB = nullptr;
    int m_companyId = 0;
    SplitMap m_split;
    double m_kind = kPropertySplit;

    CGridCtrl* grid;
    QComboBox* savedSplits;
    QLineEdit* splitName;
    CDBCBox<BUILDING>* propertyList;
    QLabel* showUnitsFrom;
    QRadioButton* propertiesRadio;
    QRadioButton* accountsRadio;
    QRadioButton* unitsRadio;
    QPushButton* proportionalButton;
    QPushButton* zeroAllButton;
    QPushButton* saveSplitButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    struct SplitRow {
        QStringList names;  // property, and unit for a unit split
        int id;
        double area;
    };
    // Fills the grid with `rows` under `headings`; the last column holds the percentages.
    void showRows(const QStringList& headings, const std::vector<SplitRow>& rows);
    int percentageColumn() const;
    // Saved splits and "Save Split" work on property rows only.
    void enableSavedSplits(bool on);
};
