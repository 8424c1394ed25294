/*
 * Builds and runs the SELECT that fills a list of notes. notesQueryText puts the statement
 * together from fragments nested in one another's placeholders, and loadNotes runs it and turns
 * each row into a NOTESINFO. The table id decides the statement's shape: tenancy-level tables
 * bring extra joins and columns, and loadNotes applies the same test before it reads those
 * columns, so the two functions must change together.
 */
#include "controls/notes/notes_query.h"

#include "core/db/dbperm.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"

#include <QRegularExpression>

namespace ht {

namespace {

// The description filter: each alternative a text the description holds,
// written as a LIKE pattern, the alternatives joined by OR.
SqlFragment descriptionCondition(const QString& description)
{
    // The pending-forms list writes its alternatives the way the filter once
    // spliced them ("Form Eviction%' OR description LIKE '%Form N4"): each
    // alternative is a text the description holds, written as a pattern.
    static const QRegularExpression alternatives(QStringLiteral("%+'\\s*OR\\s+description\\s+LIKE\\s+'%+"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // For the example above the split leaves "Form Eviction" and "Form N4", which become two LIKE
    // patterns with a percent sign at each end. Each text is escaped before those signs are added,
    // so that only they act as wildcards.
    std::vector<SqlFragment> likes;
    for (const QString& text : description.split(alternatives))
        likes.push_back(
            ht::sql("notes.description LIKE ?", QString(QLatin1Char('%') + ht::likeEscaped(text) + QLatin1Char('%'))));
    // The parentheses hold the OR list together among the AND conditions around it.
    return ht::sql("(?)", ht::joined(likes, " OR "));
}

// The order the list asks for: 0 oldest change first, 1 by description
// descending, else none.
SqlFragment notesOrder(int order)
{
    if (order == 0)
        return trustedSql(" ORDER BY notes.LastChange ASC");
    if (order == 1)
        return trustedSql(" ORDER BY notes.description DESC");
    return {};
}

}  // namespace

SqlFragment notesQueryText(const NotesQuery& q, DBPERM* db)
{
    const bool tenants = isTenantLevelTable(q.tableId);
    SqlFragment tenantColumns;
    SqlFragment tenantJoins;
    if (tenants) {
        tenantColumns = trustedSql(", buildings.name as buildingname,apts.name as unitname,people.lastname,"
                                   "tenantinfo.balance");
        SqlFragment permitted;
        // The limit goes into the ON clause of the last inner join, where it filters rows just as
        // WHERE would. A tenancy passes when its unit or its building is permitted.
        if (db->listPerms[ht::kPropertiesList].all == 0)
            permitted = ht::sql(" AND (apts.ID IN (?) OR apts.BuildingID IN (?))",
                                ht::permittedIds(db->listPerms[ht::kUnitsList]),
                                ht::permittedIds(db->listPerms[ht::kPropertiesList]));
        // A note whose tenancy has no Primary person drops out, since these joins are inner.
        tenantJoins = ht::sql(
            " INNER JOIN tenantinfo ON tenantinfo.id=notes.recordid INNER JOIN apts ON apts.id=tenantinfo.aptid "
            "INNER JOIN buildings ON buildings.id=apts.buildingid INNER JOIN people ON "
            "people.tenantid=tenantinfo.id and people.type='Primary'?",
            permitted);
    }
    // A print batch's notes are those the batch lists; any other table's are
    // those of its table id.
    const SqlFragment notesOf = q.tableId == 7
        ? ht::sql(" INNER JOIN batches b ON b.batch_id=? and b.recordtype=4 WHERE b.recordid=notes.id", q.recordId)
        : ht::sql(" WHERE TableID = ?", q.tableId);
    // Both forms of notesOf already hold a WHERE, so the conditions gathered here are appended
    // with AND.
    ht::SqlConditions more;
    if (q.buildingId > 0)
        more.add(ht::sql("buildings.id=?", q.buildingId));
    // DATE drops the time of day, so both end days count in full: a change at 17:00 on the last
    // day is still found.
    if (q.from.GetStatus() != COleDateTime::null)
        more.add(ht::sql("DATE(notes.lastchange) >= ?", ht::date(q.from)));
    if (q.to.GetStatus() != COleDateTime::null)
        more.add(ht::sql("DATE(notes.lastchange) <= ?", ht::date(q.to)));
    if (!q.description.isEmpty())
        more.add(descriptionCondition(q.description));
    // For a print batch recordId is the batch id, already matched in the join, and must not be
    // compared with notes.RecordID.
    if ((q.recordId > 0 || q.recordId == -5) && q.tableId != 7)
        more.add(ht::sql("notes.RecordID = ?", q.recordId));
    return ht::sql("SELECT notes.Description, DATE_FORMAT(notes.LastChange, ?) as Date, notes.ID? FROM Notes? ? ? ?",
                   GetShortDateFormat(QLatin1Char('/')), tenantColumns, tenantJoins, notesOf, more.andEach(),
                   notesOrder(q.order));
}

std::vector<NOTESINFO> loadNotes(const NotesQuery& q, DBPERM* db, QWidget* parent)
{
    std::vector<NOTESINFO> notes;
    if (!db)
        return notes;
    const bool tenants = isTenantLevelTable(q.tableId);
    const SqlFragment query = notesQueryText(q, db);
    CResultSet result = db->MakeResultSet(query, parent);
    if (result) {
        for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
            NOTESINFO note;
            note.Description = row("Description").str();
            note.date = row("Date").str();
            note.ID = row("ID").intVal();
            // Length -1 with changed at 0 keeps the note from reading as removed, which
            // CNotesList::isRemoved sees in length 0 with changed set.
            note.dataLength = -1;
            note.changed = 0;
            note.TableID = q.tableId;
            if (tenants) {
                note.NoteTriple.property = row("buildingname").str();
                note.NoteTriple.unit = row("unitname").str();
                note.NoteTriple.lastName = row("lastname").str();
                note.NoteTriple.balance = CNumber::parseDouble(row("balance").str());
            }
            notes.push_back(note);
        }
    }
    return notes;
}

}  // namespace ht
