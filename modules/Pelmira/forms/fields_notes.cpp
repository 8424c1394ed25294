/*
 * Builds the two N1 notes by taking the office's text from the session's options and replacing the
 * placeholders one after another with values from the tenancy row.
 */
#include "modules/Pelmira/forms/fields_notes.h"

#include "core/db/dbperm.h"
#include "core/text/number.h"

namespace pelmira {

namespace {

QString setting(DBPERM* session, const char* name) { return session->options.value(QString::fromLatin1(name)); }

}  // namespace

QString n1TopNote(DBPERM* session, const CRow& tenancy)
{
    QString note = setting(session, "n1_note");
    note.replace(QLatin1String("<<[Manager Name]>>"), tenancy("OwnerName").str());
    note.replace(QLatin1String("<<[Building Name]>>"), tenancy("BuildingName").str());
    note.replace(QLatin1String("<<[Building Custom 1]>>"), tenancy("building_custom1").str());
    note.replace(QLatin1String("<<[Building Custom 2]>>"), tenancy("building_custom2").str());
    return note;
}

QString n1BottomNote(DBPERM* session, const CRow& tenancy, double newTotal)
{
    const CValue credit = tenancy("LMRCredit");
    QString note = setting(session, "n1_bottom_note");
    note.replace(QLatin1String("<<[Manager Name]>>"), tenancy("OwnerName").str());
    note.replace(QLatin1String("<<[Unit Name]>>"), tenancy("Name").str());
    note.replace(QLatin1String("<<[LMR Credit]>>"), credit.str());
    // The credit never goes down, and a gain of half a cent or less counts as none. A credit of
    // 1000 and a new total of 1025 give 1025 and a difference of 25; a new total of 980 leaves
    // 1000 and 0.
    const double newCredit = newTotal - credit.doubleVal() > 0.005 ? newTotal : credit.doubleVal();
    note.replace(QLatin1String("<<[New LMR Credit]>>"), ht::moneyText(newCredit));
    note.replace(QLatin1String("<<[LMR Difference]>>"), ht::moneyText(newCredit - credit.doubleVal()));
    // Done last, so the two characters also become a line break inside a value filled in above.
    note.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return note;
}

}  // namespace pelmira
