#pragma once
// One report stored in the database: the standard reports (table reports) or
// the user's own (reports_custom), with its name, its type and the report
// file, which only GetReport loads. Lists honour the user's report list
// permission; a name selects the reports whose names contain it.

#include "core/records/db_item.h"
#include "core/records/record_factory.h"

#include <QByteArray>
#include <vector>

class REPORT : public CDBItem {
    HT_RECORD(REPORT, "reports")
public:
    // Values of reportSource.
    static constexpr int kCustom = 0;
    static constexpr int kStandard = 1;
    // The list permission of reports (DBPERM::listPerms).
    static constexpr int kReportsList = 4;

    const ht::RecordColumns& Columns() const override;

    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;

    // Loads the report file from the table the record selects from; a report
    // that is not there leaves `reportfile` as it was.
    void GetReport();
    void SetReportTypes(const std::vector<int>& types) { reportTypes = types; }

    QByteArray reportfile;
    int individualrecord = 0;  // the report type
    COleDateTime lastupdate;
    std::vector<int> reportTypes;  // the types to list; empty: all
    int reportSource = kStandard;  // chooses the table on the next select

protected:
    // Sets the table from reportSource; the record then writes there too.
    ht::SqlFragment GetSelectString() override;
};
