#pragma once
// A job (table Jobs): a piece of work to which ledger lines are assigned
// through expenseentry.JobID. Jobs belong to a company or to none, and form a
// hierarchy by name: a sub-job is stored under its parent's name and "::"
// (Renovation::Kitchen). Lists show the last part, indented by level.

#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

#include <cstdint>

class JOBS : public CDBItem {
    HT_RECORD(JOBS, "Jobs")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults; the company from the restriction "companyid".
    void reset() override;
    // "companyid" is the only key.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;
    // 0 the job indented by level, 1 the description, 2 the end date.
    QString GetColumnText(int column) override;

    // The sum of the job's ledger lines; 0 without session or row.
    double GetBalance();

    // name: the full stored name as read. extra_text: the parent's name when
    // a sub-job is made; the name is then written under it.
    QString description;
    long buildingid = 0;
    long aptid = 0;
    QString supervisor;
    bool active = true;
    int companyid = 0;
    COleDateTime startdate;
    COleDateTime enddate;
    std::int16_t spare = 0;
    double revenues = 0.0;
    double expenses = 0.0;

protected:
    void initDefaults()
    {
        flag1 = true;
        column_widths[0] = 150;
    }

    // A company's jobs and the jobs of no company.
    ht::SqlFragment GetRestrictionsString() override;
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetNewLocation() override;
    // A sub-job's lines move to its parent job, and the sub-job goes; a
    // top-level job goes only without lines. False when a statement failed.
    bool DeleteItem() override;
};
