#include "controls/notes/notes_query.h"

#include "core/db/dbperm.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"

#include <QRegularExpression>

namespace ht {

QString notesQueryText(const NotesQuery& q, DBPERM* db)
{
    const bool tenants = isTenantLevelTable(q.tableId);
    QString query = QStringLiteral("SELECT notes.Description, DATE_FORMAT(notes.LastChange, ")
        + ht::sqlText(GetShortDateFormat(QLatin1Char('/'))) + QStringLiteral(") as Date, notes.ID ");
    if (tenants)
        query += QStringLiteral(", buildings.name as buildingname,apts.name as unitname,people.lastname,"
                                "tenantinfo.balance ");
    query += QStringLiteral("FROM Notes ");
    if (tenants) {
        query += QStringLiteral(
            " INNER JOIN tenantinfo ON tenantinfo.id=notes.recordid INNER JOIN apts ON apts.id=tenantinfo.aptid "
            "INNER JOIN buildings ON buildings.id=apts.buildingid INNER JOIN people ON "
            "people.tenantid=tenantinfo.id and people.type='Primary' ");
        if (db->listPerms[ht::kPropertiesList].all == 0)
            query += QStringLiteral(" AND (apts.ID IN (") + ht::permittedIds(db->listPerms[ht::kUnitsList])
                + QStringLiteral(") OR apts.BuildingID IN (") + ht::permittedIds(db->listPerms[ht::kPropertiesList])
                + QStringLiteral(")) ");
    }
    if (q.tableId == 7)
        query += QStringLiteral(" INNER JOIN batches b ON b.batch_id=") + ht::sqlNumber(q.recordId)
            + QStringLiteral(" and b.recordtype=4 WHERE b.recordid=notes.id ");
    else
        query += QStringLiteral("WHERE TableID = ") + ht::sqlNumber(q.tableId) + QStringLiteral(" ");
    if (q.buildingId > 0)
        query += QStringLiteral(" AND buildings.id=") + ht::sqlNumber(q.buildingId) + QStringLiteral(" ");
    if (q.from.GetStatus() != COleDateTime::null)
        query += QStringLiteral(" AND DATE(notes.lastchange) >= ") + ht::sqlDate(q.from) + QStringLiteral(" ");
    if (q.to.GetStatus() != COleDateTime::null)
        query += QStringLiteral(" AND DATE(notes.lastchange) <= ") + ht::sqlDate(q.to) + QStringLiteral(" ");
    // The pending-forms list writes its alternatives the way the filter once
    // spliced them ("Form Eviction%' OR description LIKE '%Form N4"): each
    // alternative is a text the description holds, written as a pattern.
    if (!q.description.isEmpty()) {
        static const QRegularExpression alternatives(QStringLiteral("%+'\\s*OR\\s+description\\s+LIKE\\s+'%+"),
                                                     QRegularExpression::CaseInsensitiveOption);
        QString condition;
        for (const QString& text : q.description.split(alternatives)) {
            condition += condition.isEmpty() ? QString() : QStringLiteral(" OR ");
            condition += QStringLiteral("notes.description LIKE ")
                + ht::sqlText(QLatin1Char('%') + ht::likeEscaped(text) + QLatin1Char('%'));
        }
        query += QStringLiteral(" AND (") + condition + QStringLiteral(") ");
    }
    if ((q.recordId > 0 || q.recordId == -5) && q.tableId != 7)
        query += QStringLiteral(" AND notes.RecordID = ") + ht::sqlNumber(q.recordId) + QStringLiteral(" ");
    if (q.order == 0)
        query += QStringLiteral(" ORDER BY notes.LastChange ASC");
    else if (q.order == 1)
        query += QStringLiteral(" ORDER BY notes.description DESC");

    return query;
}

std::vector<NOTESINFO> loadNotes(const NotesQuery& q, DBPERM* db, QWidget* parent)
{
    std::vector<NOTESINFO> notes;
    if (!db)
        return notes;
    const bool tenants = isTenantLevelTable(q.tableId);
    const QString query = notesQueryText(q, db);
    CResultSet result = db->MakeResultSet(query, parent);
    if (result) {
        for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
            NOTESINFO note;
            note.Description = row("Description").str();
            note.date = row("Date").str();
            note.ID = row("ID").intVal();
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
