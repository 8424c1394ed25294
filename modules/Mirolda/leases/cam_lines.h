#pragma once
// A commercial tenant's common-area maintenance (CAM) lines: one line per
// common-area charge and period, kept in cam_information (record type 0 for
// the tenant's own lines). The rent page, the CAM calculator and the period
// grid of "Select Date" pass them around by value.
//
// Dates: a line whose start or end is missing holds a date that is not valid
// (null for a NULL column) and is never current; missing dates are written
// back as NULL. A line is current from its start day to its end day, both
// included, whatever the time of day.

#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class CRow;
class DBPERM;

struct CAM_INFORMATION {
    QString name;             // cam_charges.name
    double prop_area = 0.0;   // the whole property's area used for the share
    double unit_area = 0.0;   // the tenant's unit's area used for the share
    double area_percent = 0.0;
    int calc_type = 0;        // 0 rate per area, 1 base from expenses, 2 base typed
    double calc_amount = 0.0; // the rate (type 0) or the yearly base (types 1, 2)
    double amount = 0.0;      // the tenant's monthly charge for the line
    int recordid = 0;         // cam_charges.id
    int account_count = 0;    // chartofaccounts rows booked to the charge
    bool used = false;        // only used lines are stored
    bool current = false;     // in the period the calculator shows
    COleDateTime start = ht::nullDate();
    COleDateTime end = ht::nullDate();
    int id = 0;               // the cam_information row it was loaded from; 0 for an offered line
};

using CamLines = std::vector<CAM_INFORMATION>;

namespace mirolda {

// A date column as the database gives it, read from its ISO text: NULL or
// empty gives a null date, a text that is no date an invalid one.
COleDateTime camDateFromText(const QString& text, bool isNull);

// Two starts are one period's when both are valid and less than half a
// second apart, or both null; a start that is no date matches none.
bool camSameStart(const COleDateTime& first, const COleDateTime& second);

// Whether the line is current on `day`: both dates valid and the day within them.
bool camLineCurrentOn(const CAM_INFORMATION& line, const QDate& day);

// The page's CAM charge: the amounts of the lines that have started and not
// ended on `day`; a date that is not valid does not leave a line out.
double camChargeOn(const CamLines& lines, const QDate& day);

// A stored line of the tenant's: the columns name, prop_area, unit_area,
// area_percent, calc_type, calc_amount, amount, recordid, count, start, end.
// Used; current on `day`.
CAM_INFORMATION camLineFromRow(const CRow& row, const QDate& day);

// The VALUES tuple of one line of `tenantId` in the column order of
// camInsertColumns(): amounts with two decimals, dates through the value
// helpers with a missing date as NULL.
ht::SqlFragment camLineTuple(const CAM_INFORMATION& line, int tenantId);
ht::SqlFragment camInsertColumns();

// The lines the rent page shows for `tenantId`: one unused line per charge
// and per period any tenant stored (2000-01-01 to 2030-01-01 when none),
// each replaced by the tenant's stored line of that charge and start, and the
// tenant's other stored lines appended (a second one of the same charge and
// start among them), each stored row once. Current on `day`. Nothing when a
// read failed: an empty list would stand for lines the tenant does not have.
std::optional<CamLines> loadCamLines(DBPERM& session, int tenantId, const QDate& day);

// Replaces the tenant's stored lines (record type 0) with its used lines, in
// one transaction that joins the one open on the session. False when a
// statement failed: the transaction fails and nothing of it stays.
bool writeCamLines(DBPERM& session, const CamLines& lines, int tenantId);

}  // namespace mirolda
