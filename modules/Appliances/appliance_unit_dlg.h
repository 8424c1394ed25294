#pragma once
// "Select Property & Unit" for moving an appliance: when it left its current
// place, where it goes and from when, or that it was discarded. The owner
// reads the chosen property and unit (unit -1 for storage at the property),
// the location text, the discarded flag and the two dates after OK.

#include "controls/people/property_unit_picker.h"
#include "platform/ole_date_time.h"

class QCheckBox;
class QDateEdit;
class QLabel;

// A date box showing today, with its calendar.
QDateEdit* newDayBox(QWidget* parent);

class CApplianceUnitDlg : public CBuildingUnitDlg {
    Q_OBJECT

public:
    CApplianceUnitDlg(DBPERM* session, int propertyId, int unitId, QWidget* parent = nullptr);

    // The unit list again, with "Storage" after "[None]".
    void OnCbnSelchangeCombo1() override;
    void OnDiscarded();
    // "Put in storage for interval" only while the appliance comes back after it left.
    void OnDateChanged();

    QDateEdit* movedOutEdit() const { return m_movedOut; }
    QDateEdit* movedInEdit() const { return m_movedIn; }
    QCheckBox* discardedCheck() const { return m_discardedCheck; }
    QCheckBox* storageCheck() const { return m_storageCheck; }

    bool m_bDiscarded = false;
    bool m_bStorageInterval = false;  // reported; nothing recorded depends on it
    COleDateTime m_dtMovedOut;
    COleDateTime m_dtMovedIn;

protected:
    void OnOK() override;

private:
    static constexpr int kStorageRow = 1;  // right after "[None]"

    QDateEdit* m_movedOut;
    QDateEdit* m_movedIn;
    QCheckBox* m_discardedCheck;
    QCheckBox* m_storageCheck;
};
