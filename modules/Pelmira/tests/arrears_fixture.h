#pragma once
// The fixture's tenancy with a ledger written straight into tenanthistory:
// amounts given as the tenant sees them and signed by their code's PlusMinus
// (4 rent, 1 and 6 payments, 3 credit, 5 NSF charge, 7 NSF returned payment).
// The tenancy's balance follows its ledger, so the books agree.

#include "core/db/dbperm.h"
#include "modules/Pelmira/forms/fields_sink.h"
#include "modules/Pelmira/tests/legal_form_fixture.h"

#include <QString>

#include <initializer_list>
#include <memory>

namespace legal_form_test {

struct Entry {
    const char* date;  // "2014-04-01"
    int code;
    double amount;  // unsigned
};

// A session whose statements containing `spoiled` reach the server with a
// syntax error appended.
class SpoilingSession : public DBPERM {
public:
    int PerformQuery(const QString& text, QWidget* parent, int tolerated) override
    {
        if (!spoiled.isEmpty() && text.contains(spoiled))
            return DBPERM::PerformQuery(text + QLatin1String(" spoiled by the test"), parent, tolerated);
        return DBPERM::PerformQuery(text, parent, tolerated);
    }
    QString spoiled;
};

class ArrearsFixture : public LegalFormFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects `spoiling` to the suite's database; its refusals are reported
    // to the recording stand-in.
    void connectSpoiling();

    void writeLedger(std::initializer_list<Entry> entries, int tenancyId = kTenancy);

    // The field's value; "(none)" when the map lacks it.
    QString field(const QString& name) const;

    pelmira::FieldMap fields;
    SpoilingSession spoiling;

private:
    std::unique_ptr<ConnectionDB> m_spoilingConnection;
};

}  // namespace legal_form_test
