#pragma once
// The property editor's second page: the address, the super, and the
// property's notes, documents, attachments, work orders and tasks,
// appliances, payments and custom fields.

#include "modules/Castova/address_country.h"

#include <QList>
#include <QWidget>

class BUILDING;
class CApplianceGrid;
class CCountryList;
class CCustomFieldsGrid;
class CFormHyperlink;
class CFutureList;
class CNoteTabCtrl;
class CParsedEdit;
class CPaymentGrid;
class CProvince;
class DBPERM;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CNewBuilding2 : public QWidget {
    Q_OBJECT

public:
    // The payments list keeps `session` from the start.
    explicit CNewBuilding2(DBPERM* session, QWidget* parent = nullptr);

    // Shows the record's values, or clears them for a new property.
    void load(const BUILDING& record);
    void clear();
    // The property whose lists the tabs show. Before the page was first
    // shown the lists wait for that showing.
    void SetBuilding(int propertyId, DBPERM* session);
    // The notes, documents and attachments of the property (none for a new one).
    void LoadNotes();
    bool SaveToBuilding(BUILDING& record) const;
    // The province chosen, or the one the page was given.
    int province() const;
    // Leaving the page keeps its chosen province.
    void OnKillActive();
    // Chooses the country the page holds and shows its provinces, labels and
    // postal type, the page's province chosen.
    void SelectCountry();

    DBPERM* m_pDB = nullptr;  // not owned
    int propertyId = 0;
    QWidget* sheet = nullptr;  // the sheet holding the page: the parent of the custom letters set-up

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
    CFutureList* workOrders = nullptr;
    CApplianceGrid* appliances = nullptr;
    CPaymentGrid* payments = nullptr;
    CCustomFieldsGrid* customFields = nullptr;
    CFormHyperlink* managerLink = nullptr;
    CFormHyperlink* defaultsLink = nullptr;
    QPushButton* velbrookButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void loadLists();
    void countryChanged();
    AddressCountryBoxes addressBoxes() const
    {
        return {countryList, provinceList, provinceLabel, postalLabel, postalEdit};
    }
    void velbrookSetup();
    int m_country = 1;
    int m_province = 1;
    bool m_notesReady = false;
    bool m_started = false;
    bool m_loadPending = false;
};

// The "Jump to:" row of the editing pages: `entries` in page order, the links
// to the other pages and the page's own name (hereLabel) among them.
QHBoxLayout* jumpRow(QWidget* page, const QList<QWidget*>& entries);
