#pragma once
// The "Lease Info" tab of the tenant information page, in its plain form: the
// lease dates. "Lease" unticked means no lease (both dates written NULL); a
// lease may have no start date. It reads them from the tenant row and gives
// the page its part of the tenant row's SET list; it writes no rows of its own.

#include "core/records/sql_fragment.h"

#include <QWidget>

class CRow;
class DBPERM;
class QCheckBox;
class QDateEdit;

class CLeaseTab : public QWidget {
    Q_OBJECT

public:
    explicit CLeaseTab(DBPERM* session, QWidget* parent = nullptr);

    // Set by the information page with each load and save.
    DBPERM* session = nullptr;
    int tenant = -5;
    int unit = 0;

    // The lease dates of the tenant row; an empty row means no lease. Always true.
    virtual bool MakeFromRow(const CRow& row);
    // ", LeaseExpire = ..., LeaseStart = ...".
    virtual ht::SqlFragment GetWriteData() const;
    // The date fields are enabled while "Lease" is ticked (the start date also
    // while "Started" is).
    void EnableLeaseDates();

private:
    QCheckBox* m_lease = nullptr;
    QCheckBox* m_started = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_expire = nullptr;
};

// The commercial unit's "Lease Info" tab.
class CCommercialLeaseTab : public CLeaseTab {
    Q_OBJECT

public:
    using CLeaseTab::CLeaseTab;
};
