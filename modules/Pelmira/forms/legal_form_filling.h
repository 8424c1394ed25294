#pragma once
// Fills one provincial legal form for one tenancy: the tenancy's fields into
// an FDF file beside a copy of the form's PDF, the sent form noted for the
// tenant, and the form opened or printed as often as asked.

#include <QString>

class DBPERM;
class QWidget;

namespace pelmira {

struct LegalFormRequest {
    // A LegalForms id (0 or more), or a form type of the property's province
    // (-1 the N4, -2 the N1, -3 an L form).
    int form = 0;
    int record = 0;  // a tenancy or a unit, as recordIsTenancy says
    DBPERM* session = nullptr;
    QWidget* parent = nullptr;
    // Bit 0: the filled form is kept with its note; bit 1: the note goes
    // among the pending forms.
    int logFlags = 0;
    QString action;  // "open", "print"; anything else fills and notes the form only
    int copies = 0;
    bool recordIsTenancy = false;
};

void fillLegalForm(const LegalFormRequest& request);

}  // namespace pelmira
