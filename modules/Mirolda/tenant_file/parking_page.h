#pragma once
// The "Parking Information" page of the tenant file: the parking spots and
// lockers of the property assigned to the tenant, each with its price and
// whether it is part of the rent (spots also the licence plate, location, car
// and other details), whether the tenant's parking charge follows the sum of
// the spot prices, and the provincial legal forms filled for the tenant.
//
// The page writes nothing itself: it keeps the two lists, and the sheet's
// save writes them (writeAssignments) inside its transaction. The parking
// charge lives on the information page's rent tab; this page reads and sets
// it there when it is shown, left or edited.

#include "controls/parking_list.h"
#include "core/modules/module_call.h"
#include "core/pdf/pelmira_exports.h"
#include "core/people/legal_form.h"
#include "core/property/locker.h"
#include "core/property/parking.h"
#include "modules/Mirolda/tenant_file/tenant_page.h"

#include <array>
#include <optional>
#include <vector>

class CFormHyperlink;
class CParsedEdit;
class CTenantInfo1;
class QCheckBox;
class QComboBox;
class QHideEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace ht {
class TransactionScope;
}

class CTenantInfo3 : public CTenantPage {
    Q_OBJECT

public:
    explicit CTenantInfo3(int mode = 1, QWidget* parent = nullptr);
    ~CTenantInfo3() override;

    // The tenant's spots and lockers as stored, for the tenant and property the sheet set.
    void LoadAssignments();
    // The sum of the prices of the spots in the list (included spots too).
    double GetParkingTotal() const;
    // The page's letter fields, all in the group "unit": the spots' names and
    // their counts by location (a spot of no known location counts as "Indoor").
    void AddMergeFields(CRow row, MergeMenuContext* context) override;
    // The spots and lockers as the page holds them, in the order loaded and added.
    const std::vector<PARKING>& spots() const { return m_spots; }
    const std::vector<LOCKER>& lockers() const { return m_lockers; }
    // The statement that gives `spot`, with its price and particulars, to
    // `tenant`; fit to be kept in a scheduled item's command list.
    static ht::SqlFragment spotAssignment(const PARKING& spot, int tenant);
    // Writes the lists for `tenant` into the open transaction `scope`: each
    // spot and locker (not on a move-in unless "write_parking_on_movein" is
    // "1"), then releases those the tenant holds that are no longer listed.
    // Whether the transaction is still whole; false, writing nothing, when
    // the lists could not be read.
    bool writeAssignments(ht::TransactionScope& scope, int tenant, bool moveIn) const;

    bool OnInitDialog() override;
    void OnSetActive() override;
    bool OnWizardFinish() override;
    bool UpdateData(bool save) override;
    // Leaving the page: the parking charge goes back to the information page.
    void OnKillActive();

    // The controls, for the sheet's tests and screenshots.
    QTabBar* tabBar() const { return m_tabs; }
    CParkingList* spotBox() const { return m_spotBox; }
    CDBCBox<LOCKER>* lockerBox() const { return m_lockerBox; }
    QPushButton* addButton() const { return m_add; }
    QCheckBox* followsSpotsBox() const { return m_followsBox; }
    CParsedEdit* parkingChargeEdit() const { return m_parkingEdit; }
    QScrollBar* scrollBar() const { return m_scroll; }
    CDBCBox<LEGALFORM>* legalFormBox() const { return m_legalForms; }
    QComboBox* logPlaceBox() const { return m_logPlace; }
    QCheckBox* logBox() const { return m_logBox; }
    QPushButton* makeFormButton() const { return m_makeForm; }
    int firstShownRow() const { return m_firstRow; }

    // One row of the assignment grid.
    struct Row {
        QLabel* name = nullptr;
        CParsedEdit* price = nullptr;
        QPushButton* remove = nullptr;
        QCheckBox* included = nullptr;
        QLineEdit* plate = nullptr;
        QComboBox* location = nullptr;
        QLabel* dollar = nullptr;
        QLabel* carCaption = nullptr;
        QLineEdit* car = nullptr;
        QLabel* otherCaption = nullptr;
        QLineEdit* other = nullptr;
    };
    const Row& row(int index) const { return m_rows[size_t(index)]; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool onLockers() const;
    CTenantInfo1* informationPage() const;
    void loadLegalForms();
    void showTab();
    void showRows();
    void fillRow(int index);
    // A row's edit: the record it shows (by id) takes the value of `column`.
    void rowEdited(int index, int column);
    void removeRow(int index);
    void add();
    void followsSpotsClicked();
    void parkingChargeEdited();
    // A line, a page or the thumb moved by the user: where the first shown row goes.
    void scrollAction(int action);
    void scrolled(int position);
    void makeForm();

    CParkingList* m_spotBox = nullptr;
    CDBCBox<LOCKER>* m_lockerBox = nullptr;
    int m_firstRow = -1;
    CParsedEdit* m_parkingEdit = nullptr;
    CFormHyperlink* m_mainLink = nullptr;
    CFormHyperlink* m_otherLink = nullptr;
    bool m_followsSpots = false;
    QString m_parkingText;
    double m_discountRatio = 1.0;
    std::vector<PARKING> m_spots;
    std::vector<LOCKER> m_lockers;
    // False when the last read of the lists failed: the save is refused then.
    bool m_assignmentsRead = true;
    CDBCBox<LEGALFORM>* m_legalForms = nullptr;
    QComboBox* m_logPlace = nullptr;
    QCheckBox* m_logBox = nullptr;
    QCheckBox* m_followsBox = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_nameHeading = nullptr;
    QLabel* m_locationHeading = nullptr;
    QLabel* m_plateHeading = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_makeForm = nullptr;
    QScrollBar* m_scroll = nullptr;
    std::array<Row, 2> m_rows;
    // The record each row shows (its id), 0 for an empty row.
    std::array<int, 2> m_rowIds{};
    // Rows are being filled from the lists: their edits are not the user's.
    bool m_filling = false;
    // The legal form, bound at the first "Make Form" and kept while the page lives.
    std::optional<ht::BoundExport<LegalFormFn>> m_legalForm;
};
