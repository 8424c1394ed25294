/*
 * Keeps the T4 transmitter's details as named settings of the session. One table pairs each
 * setting's name with the member holding it, and load and save both walk that table, so a new
 * field needs a single new row and the two directions cannot drift apart.
 */
#include "modules/Payroll/t4/submit_transmitter.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"

#include <map>
#include <utility>
#include <vector>

namespace payroll {

namespace {

// The settings' names with the member each holds. Names kept in the session
// outlive this module, so they are made on the heap, never literals of it.
std::vector<std::pair<QString, QString T4Transmitter::*>> transmitterSettings()
{
    const auto name = [](const char* text) { return QString::fromLatin1(text); };
    return {{name("t4_transmitter_number"), &T4Transmitter::number},
            {name("t4_transmitter_name"), &T4Transmitter::name},
            {name("t4_transmitter_address1"), &T4Transmitter::address1},
            {name("t4_transmitter_address2"), &T4Transmitter::address2},
            {name("t4_transmitter_city"), &T4Transmitter::city},
            {name("t4_transmitter_province"), &T4Transmitter::provinceCode},
            {name("t4_transmitter_postal"), &T4Transmitter::postal},
            {name("t4_transmitter_contact_name"), &T4Transmitter::contactName},
            {name("t4_transmitter_contact_area_code"), &T4Transmitter::contactAreaCode},
            {name("t4_transmitter_contact_phone"), &T4Transmitter::contactPhone},
            {name("t4_transmitter_contact_extension"), &T4Transmitter::contactExtension},
            {name("t4_transmitter_contact_email"), &T4Transmitter::contactEmail}};
}

}  // namespace

// Each value reaches its field through the member pointer of its row, so the order of the table
// does not matter.
T4Transmitter loadT4Transmitter(const DBPERM& session)
{
    T4Transmitter transmitter;
    for (const auto& [name, member] : transmitterSettings())
        transmitter.*member = session.options.value(name);
    return transmitter;
}

// Hands all settings to UpdateDefaults in one call, empty ones included, so a field the user
// cleared is passed on as empty and not skipped. A result of zero or below counts as failure.
bool saveT4Transmitter(DBPERM& session, const T4Transmitter& transmitter)
{
    std::map<QString, QString> settings;
    for (const auto& [name, member] : transmitterSettings())
        settings.emplace(name, transmitter.*member);
    return UpdateDefaults(&session, settings) > 0;
}

}  // namespace payroll
