#pragma once
// The T4 slips as the slips editor reads and writes them: the slip saved for
// an employee and year, the year's amounts summed from the posted pay runs,
// and the save. Widget-free.

#include <QString>

#include <optional>

class DBPERM;

namespace payroll {

// What a load asks for; an id of -1 (or 0 or less for the sums) means none or all.
struct T4SlipSelection {
    QString yearText;  // as typed: the queries take it as it stands
    int employeeId = -1;
    int propertyId = -1;
    int companyId = -1;
};

// One row of t4_slips as the editor shows and saves it.
struct T4SlipFields {
    int year = 0;
    int employeeId = -1;
    QString firstName;
    QString initial;
    QString lastName;
    QString sin;
    QString address1;
    QString address2;
    QString city;
    int province = 1;
    QString postal;
    double income = 0;
    double tax = 0;
    double ei = 0;
    double cpp = 0;
    bool cppExempt = false;
    bool eiExempt = false;
    int companyId = -1;
    int propertyId = -1;  // -1: all properties
};

// A saved slip's amounts come back as the texts stored.
struct SavedT4Slip {
    T4SlipFields fields;
    QString income;
    QString tax;
    QString ei;
    QString cpp;
};

// The slip saved for exactly this year, employee, property and company.
std::optional<SavedT4Slip> loadSavedT4Slip(DBPERM& session, const T4SlipSelection& choice);

struct T4Sums {
    double income = 0;
    double tax = 0;
    double ei = 0;
    double cpp = 0;
};

// The employee's pay of the calendar year, each pay weighted by the chosen
// property's share of its split, over the properties the user may list;
// none when there is no such pay.
std::optional<T4Sums> sumT4Amounts(DBPERM& session, const T4SlipSelection& choice);

// Replaces the employee's slip of the year whole (so it is unsubmitted
// again) in one transaction. False, with the server's text in *error, when
// nothing was written.
bool saveT4Slip(DBPERM& session, const T4SlipFields& slip, QString* error);

}  // namespace payroll
