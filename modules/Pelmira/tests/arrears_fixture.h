#pragma once
// The fixture's tenancy with a ledger written straight into tenanthistory:
// amounts given as the tenant sees them and signed by their code's PlusMinus
// (4 rent, 1 and 6 payments, 3 credit, 5 NSF charge, 7 NSF returned payment).
// The tenancy's balance follows its ledger, so the books agree.

#include "modules/Pelmira/forms/fields_sink.h"
#include "modules/Pelmira/tests/legal_form_fixture.h"

#include <QString>

#include <initializer_list>

namespace legal_form_test {

struct Entry {
    const char* date;  // "2014-04-01"
    int code;
    double amount;  // unsigned
};

class ArrearsFixture : public LegalFormFixture {
protected:
    void SetUp() override;

    void writeLedger(std::initializer_list<Entry> entries, int tenancyId = kTenancy);

    // The field's value; "(none)" when the map lacks it.
    QString field(const QString& name) const;

    pelmira::FieldMap fields;
};

}  // namespace legal_form_test
