#pragma once
// One accounting period of a company's fiscal year (table accperiods). The
// selection works by example: the record's own fields, when set, narrow it.
// A default record selects the periods of the active years of every company.

#include "core/accounting/company.h"
#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

class CAccountingPeriodItem : public CDBItem {
public:
    // The period's company: its ID, when above 0, selects its periods; its
    // current period, when not 0, selects only the company's current period.
    COMPANY company;
    COleDateTime start;
    COleDateTime end;
    int periodno = -1;   // from 0 in the fiscal year; below 0 selects every number
    bool active = true;  // true selects the periods of active years only
    COleDateTime year_start;
};

class ACCOUNTING_PERIOD : public CAccountingPeriodItem {
    HT_RECORD(ACCOUNTING_PERIOD, "accperiods")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults, a default company; start, end and
    // year_start the current date and time.
    void reset() override;
    void Copy(const CDBItem* other) override;
    // Kept as given; the select does not read it.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;

protected:
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
};
