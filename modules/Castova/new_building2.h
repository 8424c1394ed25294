#pragma once
// The property editor's second page: the address, the super, and the
// property's notes, documents, attachments and custom fields.

#include <QWidget>

class BUILDING;
class CCountryList;
class CCustomFieldsGrid;
class CNoteTabCtrl;
class CParsedEdit;
class CProvince;
class DBPERM;
class QLabel;
class QLineEdit;

class CNewBuilding2 : public QWidget {
    Q_OBJECT

public:
    explicit CNewBuilding2(QWidget* parent = nullptr);

    // Shows the record's values, or clears them for a new property.
    void load(const BUILDING& record);
    void clear();
    // The property whose notes and custom fields the tabs show.
    void SetBuilding(int propertyId, DBPERM* session);
    void SaveToBuilding(BUILDING& record) const;

    DBPERM* m_pDB = nullptr;  // not owned
    int propertyId = 0;

    QLineEdit* streetEdit = nullptr;
    QLineEdit* cityEdit = nullptr;
    CParsedEdit* postalEdit = nullptr;
    CProvince* provinceList = nullptr;
    CCountryList* countryList = nullptr;
    QLabel* provinceLabel = nullptr;
    QLabel* postalLabel = nullptr;
    QLineEdit* superFirstEdit = nullptr;
    QLineEdit* superLastEdit = nullptr;
    CParsedEdit* superPhoneEdit = nullptr;
    CNoteTabCtrl* notes = nullptr;
    CCustomFieldsGrid* customFields = nullptr;

private:
    void selectCountry(int country, int province);
    void countryChanged();
    int m_province = 1;
    bool m_notesReady = false;
};

// The labels and postal type that a country gives an address; the lists
// reload their provinces. Shared by the address pages of the property editor.
void applyCountryLayout(int country, QLabel* provinceLabel, QLabel* postalLabel, CParsedEdit* postalEdit);
