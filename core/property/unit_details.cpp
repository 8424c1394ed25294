/*
 * Loads and saves a unit description record with its property, linked units, features, amenities
 * and pictures. MakeFromRow fills the record from a list row, and GetOtherData then reads the
 * linked tables; saving is split the same way between WriteData for the record's own row and
 * SetOtherData for the links and pictures. Descriptions that are zip archives, and all loaded
 * pictures, live as temporary files, and the record holds their paths. SetOtherData rewrites the
 * feature and unit links entirely from the lists in memory, so those must be filled first.
 */
#include "core/property/unit_details.h"

#include "core/db/connection_turn.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/db/server_packet_limit.h"
#include "core/db/transaction_scope.h"
#include "core/records/property_sql.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_file.h"
#include "platform/prompt_service.h"
#include "platform/zip_package.h"

#include <QDir>
#include <QFile>

HT_IMPLEMENT_RECORD(UNITDETAILS, CDBItem)

namespace {

// A new file of the run's temporary folder holding `bytes`, kept after the call;
// its path, or an empty text when it could not be made.
QString unitDetailsTempFile(const char* prefix, const char* suffix, const QByteArray& bytes)
{
    return ht::makeTempFile(QLatin1String(prefix), QLatin1String(suffix), bytes).path;
}

std::optional<QByteArray> unitDetailsReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // readAll returns whatever it got before a failure, so only the error state afterwards tells a
    // truncated read from a complete one.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool unitDetailsIsZip(const QByteArray& bytes)
{
    // An empty column holds no archive, though the zip kit would open it as an empty one.
    if (bytes.isEmpty())
        return false;
    // Opening is the whole test: the constructor throws ZipError for bytes it cannot read as an
    // archive, and the package itself is dropped at once.
    try {
        ht::ZipPackage package(bytes);
        return true;
    } catch (const ht::ZipError&) {
        return false;
    }
}

}  // namespace

const ht::RecordColumns& UNITDETAILS::Columns() const
{
    // Built on the first call and shared by every record, which is why the lambdas take the record
    // as a parameter. The two custom columns have no read function; MakeFromRow fills the property
    // and the description itself. During WriteData the empty fallback for the description is not
    // reached, because the bytes were secured beforehand.
    static const ht::RecordColumns columns = [] {
        using U = UNITDETAILS;
        ht::PropertyColumns<U> c;
        c.literal("name", &U::name);
        c.custom(
             "buildingid", [](const U& u) { return ht::sqlNumber(u.building.ID); }, nullptr)
            .custom(
                "description", [](const U& u) { return ht::sqlBinary(u.descriptionBytes().value_or(QByteArray())); },
                nullptr);
        return c;
    }();
    return columns;
}

void UNITDETAILS::reset()
{
    // `description` is no bound column: it stays until a row or the editor replaces it.
    CDBItem::reset();
    building.reset();
    // A cleared record goes back to the property of the active restriction, so a new entry made in
    // a filtered list belongs to that property.
    if (!restrictions.empty())
        building.PutID(ht::restrictionInt(restrictions, QStringLiteral("buildingid")));
    units.clear();
    descriptionFile.clear();
    featureIds.clear();
    amenityIds.clear();
    values.clear();
    buildingPictures.clear();
    unitPictures.clear();
    otherDataLoaded = false;
}

void UNITDETAILS::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    // An empty map changes nothing: earlier restrictions and the property taken from them stay in
    // force.
    if (restrictionMap.empty())
        return;
    building.reset();
    building.PutID(ht::restrictionInt(restrictionMap, QStringLiteral("buildingid")));
    restrictions = restrictionMap;
}

void UNITDETAILS::Copy(const CDBItem* other)
{
    CDBItem::Copy(other);
    // Another record type, or the record itself, gets no more than the base copy. For a real copy
    // the temporary files are not duplicated: both records then name the same paths, so changing a
    // file through one shows in the other.
    const auto* source = dynamic_cast<const UNITDETAILS*>(other);
    if (!source || source == this)
        return;
    description = source->description;
    descriptionFile = source->descriptionFile;
    building.Copy(&source->building);
    units = source->units;
    featureIds = source->featureIds;
    amenityIds = source->amenityIds;
    values = source->values;
    buildingPictures = source->buildingPictures;
    unitPictures = source->unitPictures;
    otherDataLoaded = source->otherDataLoaded;
}

// Looks at three sources in order: the bytes WriteData has fixed for the running save, then the
// archive file, then the plain text. Nothing is returned only when the file cannot be read, which
// callers must keep apart from an empty description.
std::optional<QByteArray> UNITDETAILS::descriptionBytes() const
{
    if (m_savedDescription)
        return m_savedDescription;
    if (!descriptionFile.isEmpty())
        return unitDetailsReadFile(descriptionFile);
    return description.toUtf8();
}

// Holds the description bytes in m_savedDescription while the base class writes, so the column
// function returns the same bytes however often it is called. An unreadable file stops the save
// here, before the stored description could be overwritten with an empty one. The bytes are
// dropped afterwards so that later edits are seen again.
bool UNITDETAILS::WriteData()
{
    // Read before anything is written, and written as read.
    m_savedDescription = descriptionBytes();
    if (!m_savedDescription)
        return false;
    const bool saved = CDBItem::WriteData();
    m_savedDescription.reset();
    return saved;
}

ht::SqlFragment UNITDETAILS::GetRestrictionsString()
{
    ht::SqlFragment where;
    // For property 12 this gives IN (12, 0, -1), so rows stored under 0 or -1 appear in each
    // property's list as well. Without a property there is no condition and all rows are listed.
    AppendCondition(where, building.ID > 0, ht::sql("unit_details.BuildingID IN (?, 0, -1)", building.ID));
    return where;
}

ht::SqlFragment UNITDETAILS::GetSelectString()
{
    // The LEFT JOIN keeps rows whose buildingid matches no property, and those show as [All]. The
    // placeholder touches the column name, so the blank before WHERE has to come from whereClause.
    return ht::sql(
        "SELECT unit_details.ID, unit_details.Name, buildings.id AS buildings_id, IFNULL(buildings.name, '[All]') "
        "AS buildings_name, unit_details.description FROM unit_details LEFT JOIN buildings ON buildings.id = "
        "unit_details.buildingid? ORDER BY unit_details.Name",
        ht::whereClause(GetRestrictionsString()));
}

ht::SqlFragment UNITDETAILS::GetNewLocation() { return {}; }

bool UNITDETAILS::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    building.PutID(row("buildings_id").longVal());
    building.PutName(row("buildings_name").str());
    const QByteArray bytes = row.GetMBS(QStringLiteral("description"));
    // descriptionBytes prefers the file over the text, so a path left from an earlier row would
    // hide this row's plain description and be saved in its place.
    descriptionFile.clear();
    if (unitDetailsIsZip(bytes)) {
        descriptionFile = unitDetailsTempFile("desc_", "", bytes);
        // Read as text, the archive would be saved back as that text: the record is not made.
        if (descriptionFile.isEmpty()) {
            ht::PromptService::show(QStringLiteral("The description of \"") + GetName()
                                        + QStringLiteral("\" cannot be opened: the temporary folder cannot be "
                                                         "written."),
                                    ht::PromptButtons::Ok, ht::PromptIcon::Error);
            return false;
        }
    } else {
        description = QString::fromUtf8(bytes);
    }
    // The lists may still belong to the previous row until GetOtherData replaces them.
    otherDataLoaded = false;
    return true;
}

// Fills the picture, feature and unit lists for the current ID, dropping what they held. False
// also comes back when a picture could not be put into a temporary file; the lists are complete
// even then and otherDataLoaded is set.
bool UNITDETAILS::GetOtherData()
{
    if (!db)
        return false;
    unitPictures.clear();
    buildingPictures.clear();
    featureIds.clear();
    amenityIds.clear();
    units.clear();

    bool written = true;
    const auto readPictures = [&](const ht::SqlFragment& select, std::vector<Picture>& pictures) {
        CResultSet result = db->MakeResultSet(select);
        while (const CRow row = result.GetNextRow()) {
            Picture picture;
            picture.path = unitDetailsTempFile("img_", ".jpg", row.GetMBS(QStringLiteral("picture")));
            picture.id = row("id").longVal();
            // The picture stays in the list with its ID and an empty path. As it is not marked
            // changed, WritePictures passes over it and its stored row survives.
            written = written && !picture.path.isEmpty();
            pictures.push_back(picture);
        }
        result.Reset();
    };
    readPictures(ht::sql("SELECT id, picture FROM unit_details_unit_pictures WHERE unit_detail_id = ?", ID),
                 unitPictures);
    readPictures(ht::sql("SELECT id, picture FROM unit_details_building_pictures WHERE unit_detail_id = ?", ID),
                 buildingPictures);

    CResultSet features = db->MakeResultSet(
        ht::sql("SELECT id, feature_id, feature_type FROM unit_details_features WHERE unit_detail_id = ?", ID));
    // Type 0 is a feature and every other value an amenity; SetOtherData writes these back as 0
    // and 1.
    while (const CRow row = features.GetNextRow())
        (row("feature_type").longVal() == 0 ? featureIds : amenityIds).push_back(row("feature_id").longVal());
    features.Reset();

    // The join leaves out links to units that no longer exist in apts, so the next SetOtherData
    // drops those links for good.
    CResultSet linked = db->MakeResultSet(
        ht::sql("SELECT udu.id, u.name AS unit_name, u.id AS unit_id FROM unit_details_units udu, apts u "
                "WHERE udu.unit_id = u.id AND unit_detail_id = ?",
                ID));
    while (const CRow row = linked.GetNextRow()) {
        APT unit;
        unit.PutID(row("unit_id").longVal());
        unit.PutName(row("unit_name").str());
        units.push_back(unit);
    }
    linked.Reset();
    otherDataLoaded = true;
    return written;
}

// Deletes the stored feature and unit links and writes the lists in their place, so an empty list
// removes all links of its kind. Pictures are handled by their own changed and deleted marks
// instead.
bool UNITDETAILS::SetOtherData()
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    if (!scope.run(ht::sql("DELETE FROM unit_details_features WHERE unit_detail_id = ?", ID)))
        return false;
    // The rows of the features (type 0) and amenities (type 1), one VALUES list.
    std::vector<ht::SqlFragment> features;
    const auto addFeatures = [&](const std::vector<int>& ids, int type) {
        for (const int id : ids)
            features.push_back(ht::sql("(?, ?, ?)", id, ID, type));
    };
    addFeatures(featureIds, 0);
    addFeatures(amenityIds, 1);
    if (!features.empty()
        && !scope.run(ht::sql("REPLACE INTO unit_details_features (feature_id, unit_detail_id, feature_type) VALUES ?",
                              ht::joined(features, ", "))))
        return false;

    if (!scope.run(ht::sql("DELETE FROM unit_details_units WHERE unit_detail_id = ?", ID)))
        return false;
    std::vector<ht::SqlFragment> linked;
    for (const APT& unit : units)
        linked.push_back(ht::sql("(?, ?)", unit.ID, ID));
    if (!linked.empty()
        && !scope.run(
            ht::sql("REPLACE INTO unit_details_units (unit_id, unit_detail_id) VALUES ?", ht::joined(linked, ", "))))
        return false;

    // The outer commit comes last and is reached only when both picture lists were written, so a
    // refused picture also keeps the new links from being committed.
    return WritePictures(buildingPictures, QStringLiteral("building_pictures"))
        && WritePictures(unitPictures, QStringLiteral("unit_pictures")) && scope.commit();
}

// Works in two passes: first every changed picture is read and measured, then the deletions and
// replacements run in a scope. A missing file or an oversized picture is therefore found before
// this method writes anything.
bool UNITDETAILS::WritePictures(std::vector<Picture> pictures, const QString& kind)
{
    // A table name cannot be sent as a quoted value, so `kind` only selects between two fixed
    // names and its own text never enters the statement.
    ht::SqlFragment pictureTable;
    if (kind == QLatin1String("building_pictures"))
        pictureTable = ht::trustedSql("unit_details_building_pictures");
    else if (kind == QLatin1String("unit_pictures"))
        pictureTable = ht::trustedSql("unit_details_unit_pictures");
    else
        return false;

    // Each picture in a statement of its own: a picture travels as a hex
    // literal, twice its size, and several together outgrow what the server
    // takes long before one does.
    // Row 0 lets the server number a new picture; a stored one is replaced.
    const auto replace = [&](int id, const QByteArray& bytes) -> ht::SqlFragment {
        return ht::sql("REPLACE INTO ? (id, unit_detail_id, picture) VALUES (?, ?, ?)", pictureTable, qMax(id, 0), ID,
                       bytes);
    };
    std::vector<int> doomed;
    std::vector<std::pair<int, QByteArray>> stored;
    qint64 limit = -1;
    for (const Picture& picture : pictures) {
        if (!picture.changed)
            continue;
        if (picture.deleted) {
            // One never stored has nothing to remove.
            if (picture.id > 0)
                doomed.push_back(picture.id);
            continue;
        }
        const std::optional<QByteArray> bytes = unitDetailsReadFile(picture.path);
        if (!bytes)
            return false;
        // One the server would not take is refused here: sent, it would cost
        // the connection and every session variable with it.
        if (limit < 0)
            limit = ht::serverPacketLimit(*db);
        const qint64 size = ht::statementPacketSize(replace(picture.id, *bytes));
        // The size is that of the whole statement, not of the file. With a limit of 4,194,304
        // bytes, a picture of 2,097,152 bytes already fills it with hex digits alone and is
        // refused.
        if (limit > 0 && size >= limit) {
            ht::tellWhenFree(QStringLiteral("The picture \"%1\" is too large to store: the database server "
                                                   "takes statements shorter than %2 bytes (its max_allowed_packet), "
                                                   "and this picture needs %3. Choose a smaller picture, or ask the "
                                                   "server's administrator to raise max_allowed_packet.")
                                        .arg(QDir::toNativeSeparators(picture.path))
                                        .arg(limit)
                                 .arg(size),
                             ht::PromptIcon::Error);
            return false;
        }
        // The bytes just measured are kept for the second pass; reading the file again there could
        // send a different size from the one checked.
        stored.emplace_back(picture.id, *bytes);
    }
    ht::TransactionScope scope(*db);
    if (!doomed.empty() && !scope.run(ht::sql("DELETE FROM ? WHERE ID IN (?)", pictureTable, ht::idList(doomed))))
        return false;
    for (const auto& [id, bytes] : stored)
        if (!scope.run(replace(id, bytes)))
            return false;
    return scope.commit();
}
