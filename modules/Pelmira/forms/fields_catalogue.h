#pragma once
// Every field a legal form can take, produced from one tenancy row: one
// filling gives the whole set whatever the form, and each form's PDF takes
// the names it has. Map fields go into the field map (first value stays);
// direct fields go to the FDF file at once, in this order.

#include "core/db/row.h"
#include "modules/Pelmira/forms/fields_sink.h"
#include "platform/ole_date_time.h"

#include <QString>

class DBPERM;
class QWidget;

namespace pelmira {

struct FormFieldInput {
    DBPERM* session = nullptr;
    QWidget* parent = nullptr;  // owns the queries' wait dialog
    CRow tenancy;               // the tenancy query's row
    QString formName;           // "N1", "N4", "L1" ...; empty when no form matched
    COleDateTime today;         // the filling's one today
    QString occupants;          // the lease occupants' names joined with ", "
    QString stampFileName;      // the signature stamp beside the FDF; empty when none
};

struct FormFieldOutcome {
    double oldTotal = 0;  // the rent before the increase, charges raised with it included
    int leaseParties = 0;
    bool arrearsFailed = false;  // the rent owing could not be worked out: no form is made
};

FormFieldOutcome fillFormFields(const FormFieldInput& input, FieldMap& fields, DirectFields& direct);

// Letters a to z become A to Z, every other character stays.
void uppercaseFieldValues(FieldMap& fields);

}  // namespace pelmira
