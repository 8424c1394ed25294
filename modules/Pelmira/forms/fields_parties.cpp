/*
 * Reads the occupants on a tenancy's lease, puts the first two into the field map under a prefix
 * each, and reports the count of them.
 */
#include "modules/Pelmira/forms/fields_parties.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Pelmira/forms/address_parser.h"

namespace pelmira {

int addPartyFields(DBPERM* session, QWidget* parent, int tenancyId, FieldMap& fields)
{
    // The IN test yields 1 for the primary occupant and 0 for the others, so descending order puts
    // the primary first.
    CResultSet parties = session->MakeResultSet(
        ht::sql("SELECT firstname, lastname, workphone, phonenumber, email, faxphone FROM People "
                "WHERE OnLease = 1 AND TenantID = ? ORDER BY Type IN ('Primary') DESC",
                tenancyId),
        parent);
    const QString prefixes[] = {QStringLiteral("b12c96nfP2_"), QStringLiteral("b12c96nfP2_2_")};
    for (const QString& prefix : prefixes) {
        const CRow party = parties.GetNextRow();
        // With one occupant the second prefix adds no names to the map.
        if (!party)
            break;
        fields.try_emplace(prefix + QLatin1String("first_name"), party("firstname").str());
        fields.try_emplace(prefix + QLatin1String("last_name"), party("lastname").str());
        fields.try_emplace(prefix + QLatin1String("day_phone"), FormatPhoneForForm(party("workphone").str()));
        fields.try_emplace(prefix + QLatin1String("evg_phone"), FormatPhoneForForm(party("phonenumber").str()));
        fields.try_emplace(prefix + QLatin1String("fax"), FormatPhoneForForm(party("faxphone").str()));
        fields.try_emplace(prefix + QLatin1String("email"), party("email").str());
    }
    // Counts the whole result, not just the two rows read above; a negative count becomes 0.
    return std::max(parties.GetRowCount(), 0);
}

}  // namespace pelmira
