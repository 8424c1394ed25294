/*
 * Checks the unit details record against the test database: which rows a property sees, how a
 * description is kept as text or as a zip file, and how child lists and pictures are saved and
 * loaded. A test usually takes a seeded record through stored(), changes it, and calls WriteData
 * for the row itself or SetOtherData for features, units and pictures. It then reads the outcome
 * through a fresh object or plain SQL. A record is given its session with SetDB before it writes
 * or loads child data. The file helpers make and read the temporary files that carry the zip and
 * picture bytes.
 */
#include "core/db/dbperm.h"
#include "core/property/unit_details.h"
#include "core/tests/people_lists.h"
#include "core/util/temp_directory.h"
#include "platform/zip_package.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/resource_limit.h"
#include "tests/support/server_global.h"
#include "tests/support/session_test.h"

#include <QFile>
#include <QFileInfo>

using ht::test::SessionTest;

namespace {

// Using-declarations in a public section give these members public access, so a test can compare
// the SQL text without running it. The last one inherits the constructors, so a probe can be made
// from restrictions.
class UNITDETAILS_PROBE : public UNITDETAILS {
public:
    using UNITDETAILS::GetSelectString;
    using UNITDETAILS::GetWriteData;
    using UNITDETAILS::UNITDETAILS;
};

// Gives 257 bytes: a leading mark that tells one payload from another, then each byte value once.
// Zero bytes, quotes and backslashes are among them, so a loss in escaping or in text conversion
// shows up as a difference.
QByteArray detailsEveryByte(char first)
{
    QByteArray bytes(1, first);
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

QByteArray detailsZip()
{
    // A zip archive without entries is just its end record, here 4 signature bytes and 18 zeros.
    // The length 4 is given explicitly, and the entry is then added to that empty archive.
    ht::ZipPackage package(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    package.add("document.xml", detailsEveryByte('d'));
    return package.close();
}

// The file is closed when the QFile goes out of scope, so the bytes are written out before the
// caller uses the path. Truncate lets a name be used again with shorter content.
QString detailsFile(const QString& name, const QByteArray& bytes)
{
    const QString path = GetTempDirectory() + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

// A file that cannot be opened gives an empty array, which equals none of the payloads compared
// here.
QByteArray detailsRead(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Property 3 has details Two (its own) and All (every property, buildingid 0).
class UnitDetailsTest : public SessionTest {
protected:
    // Details 2 and 4 carry the building ids 0 and -1, which match no building; detail 3 belongs
    // to property 4 and is the one that a list for property 3 must leave out.
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        db().execAll({
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM unit_details"),
            QStringLiteral("DELETE FROM unit_details_features"),
            QStringLiteral("DELETE FROM unit_details_units"),
            QStringLiteral("DELETE FROM unit_details_unit_pictures"),
            QStringLiteral("DELETE FROM unit_details_building_pictures"),
            QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (3, 'Three'), (4, 'Four')"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (10, '101', 3), (11, '102', 3)"),
            QStringLiteral(
                "INSERT INTO unit_details (id, name, buildingid, description) VALUES (1, 'Two', 3, 'plain'), "
                "(2, 'All', 0, NULL), (3, 'Other', 4, NULL), (4, 'Every', -1, NULL)"),
        });
    }

    // Reads the whole list from the database and picks the record by ID. When the row is missing,
    // or no record was made from it, the result is a default object, so callers can tell by its
    // ID.
    UNITDETAILS stored(int id)
    {
        CDBItemList<UNITDETAILS> list(&session);
        for (const UNITDETAILS& d : list.GetAll())
            if (d.ID == id)
                return d;
        return UNITDETAILS();
    }

    // Columns are joined by a colon within a row and rows by a comma: features 7 and 8 of type 0
    // and 9 of type 1 give "7:0,8:0,9:1". With no rows GROUP_CONCAT yields NULL, which the tests
    // expect as an empty string. The first arg call fills %1 and %2 and leaves %3 for the id.
    QString children(const char* table, const char* columns, int id)
    {
        return db().value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', %1) ORDER BY %1) FROM %2 WHERE "
                                         "unit_detail_id = %3")
                              .arg(QLatin1String(columns), QLatin1String(table))
                              .arg(id));
    }
};

TEST_F(UnitDetailsTest, PropertiesSeeTheirOwnDetailsAndThoseOfAll)
{
    const QString head = QStringLiteral(
        "SELECT unit_details.ID, unit_details.Name, buildings.id AS buildings_id, IFNULL(buildings.name, '[All]') AS "
        "buildings_name, unit_details.description FROM unit_details LEFT JOIN buildings ON buildings.id = "
        "unit_details.buildingid");
    // A restriction to property 3 widens to IN (3, 0, -1), which drops only "Other". A restriction
    // to 0 adds no condition, so its list is the same as without restrictions.
    const struct {
        std::map<QString, QString> restrictions;
        QString select;
        QStringList rows;  // name and property
    } cases[] = {
        {{},
         head + QStringLiteral(" ORDER BY unit_details.Name"),
         {"All [All]", "Every [All]", "Other Four", "Two Three"}},
        {{{"buildingid", "3"}},
         head + QStringLiteral(" WHERE unit_details.BuildingID IN (3, 0, -1) ORDER BY unit_details.Name"),
         {"All [All]", "Every [All]", "Two Three"}},
        {{{"buildingid", "0"}},
         head + QStringLiteral(" ORDER BY unit_details.Name"),
         {"All [All]", "Every [All]", "Other Four", "Two Three"}},
    };
    for (auto c : cases) {
        UNITDETAILS_PROBE probe(c.restrictions);
        EXPECT_EQ(c.select, probe.GetSelectString());
        // The probe above pins the SQL text; this runs the list on the session and compares what
        // the server returns for it.
        EXPECT_EQ(c.rows, ht::test::listed(session, UNITDETAILS(c.restrictions), [](UNITDETAILS& d) {
                      return d.name + QLatin1Char(' ') + d.building.name;
                  }));
    }
    const UNITDETAILS two = stored(1);
    EXPECT_EQ(3, two.building.ID);
    EXPECT_EQ(QStringLiteral("plain"), two.description);
    EXPECT_TRUE(two.descriptionFile.isEmpty());
}

TEST_F(UnitDetailsTest, TextAndZipDescriptionsRoundTripByteForByte)
{
    UNITDETAILS_PROBE details;
    details.SetDB(&session);
    details.PutID(-1);
    details.PutName(QStringLiteral("L'été"));
    details.building.PutID(3);
    details.description = QStringLiteral("Bright, with a view: 租金 \\ '");
    // The name is sent as the hex of its UTF-8 bytes: L is 4c, the apostrophe 27, each é c3a9 and
    // t 74. Neither the quote nor the backslash in the values therefore needs escaping.
    EXPECT_EQ(QStringLiteral("SET `name` = X'4c27c3a974c3a9', `buildingid` = 3, `description` = X'")
                  + QString::fromLatin1(details.description.toUtf8().toHex()) + QLatin1Char('\''),
              details.GetWriteData());
    // The ID was -1 before the write; afterwards it is that of the new row, which stored() looks
    // up. The writes below go to that same row.
    ASSERT_TRUE(details.WriteData());
    UNITDETAILS text = stored(details.ID);
    EXPECT_EQ(details.description, text.description);
    EXPECT_TRUE(text.descriptionFile.isEmpty());

    // From a zip file: stored as the file's bytes, read back as a file of them.
    // Made once: a package carries the time it was made.
    const QByteArray zip = detailsZip();
    // The text in description is still set, so this also shows that a file takes precedence over
    // the text.
    details.descriptionFile = detailsFile(QStringLiteral("description.zip"), zip);
    ASSERT_TRUE(details.WriteData());
    UNITDETAILS zipped = stored(details.ID);
    ASSERT_FALSE(zipped.descriptionFile.isEmpty());
    EXPECT_TRUE(QFileInfo(zipped.descriptionFile).fileName().startsWith(QStringLiteral("desc_")));
    EXPECT_TRUE(zipped.descriptionFile.startsWith(GetTempDirectory()));
    EXPECT_EQ(zip, detailsRead(zipped.descriptionFile));

    // Back to text: the row read leaves no file path behind.
    UNITDETAILS reloaded(zipped);
    // With the path empty, the next write falls back to the text that the record has held all
    // along.
    details.descriptionFile.clear();
    ASSERT_TRUE(details.WriteData());
    CDBItemList<UNITDETAILS> list(&session);
    // The list reads rows with m_Item as its pattern, and here that still holds the path of the
    // unpacked zip. A fresh item has no path to begin with and would not show whether reading a
    // text row clears it.
    list.m_Item = reloaded;
    for (const UNITDETAILS& d : list.GetAll())
        if (d.ID == details.ID) {
            EXPECT_TRUE(d.descriptionFile.isEmpty());
            EXPECT_EQ(details.description, d.description);
        }
}

// The new name is valid, so an unchanged name proves that the file is read before the row is
// updated. CONCAT_WS skips NULL, so a lost description would give "Two" alone.
TEST_F(UnitDetailsTest, AnUnreadableDescriptionFileWritesNothing)
{
    UNITDETAILS details = stored(1);
    details.SetDB(&session);
    details.PutName(QStringLiteral("Renamed"));
    details.descriptionFile = GetTempDirectory() + QStringLiteral("no such file.zip");
    EXPECT_FALSE(details.WriteData());
    EXPECT_EQ(QStringLiteral("Two|plain"),
              db().value(QStringLiteral("SELECT CONCAT_WS('|', name, description) FROM unit_details WHERE id = 1")));
}

// A zip description that cannot be put in a file is not read as text, which a
// later save would write over the archive: the record is not made, and told.
TEST_F(UnitDetailsTest, AZipDescriptionThatCannotBeUnpackedIsToldAndKept)
{
    const QByteArray zip = detailsZip();
    // The archive is put into the row by SQL, so no earlier save or unpacking by the record takes
    // part in the test.
    db().exec(QStringLiteral("UPDATE unit_details SET description = X'%1' WHERE id = 1")
                  .arg(QString::fromLatin1(zip.toHex())));
    UNITDETAILS unpacked;
    {
        // RLIMIT_FSIZE caps the size of files this process writes. The archive is longer than 16
        // bytes, as its end record alone takes 22, so unpacking must fail. The block ends the
        // limit before the later checks.
        const ht::test::ResourceLimit full(RLIMIT_FSIZE, 16);
        unpacked = stored(1);
    }
    // No record with ID 1 came out of the list, so stored() returned its default object.
    EXPECT_NE(1, unpacked.ID);
    EXPECT_EQ(QStringList({QStringLiteral("The description of \"Two\" cannot be opened: the temporary folder "
                                          "cannot be written.")}),
              prompts.texts());
    // MySQL's HEX gives capital letters, hence toUpper.
    EXPECT_EQ(QString::fromLatin1(zip.toHex().toUpper()),
              db().value(QStringLiteral("SELECT HEX(description) FROM unit_details WHERE id = 1")));
    // With room again the archive opens as it was stored.
    const UNITDETAILS again = stored(1);
    EXPECT_EQ(zip, detailsRead(again.descriptionFile));
}

TEST_F(UnitDetailsTest, ChildListsAndPicturesRoundTrip)
{
    UNITDETAILS details = stored(1);
    details.SetDB(&session);
    details.featureIds = {7, 8};
    details.amenityIds = {9};
    // Only the ID is needed to link a unit; its name, "102", is filled in when the list is loaded
    // again.
    APT unit;
    unit.PutID(11);
    details.units = {unit};
    details.unitPictures = {{detailsFile(QStringLiteral("u.jpg"), detailsEveryByte('u')), true, false, 0}};
    // The values are path, changed, deleted and id. Both 0 and -4 stand for a picture not yet
    // stored, so two rows result. The third was never stored and is already deleted: its path
    // names no file, yet the save must succeed.
    details.buildingPictures = {{detailsFile(QStringLiteral("b1.jpg"), detailsEveryByte('1')), true, false, 0},
                                {detailsFile(QStringLiteral("b2.jpg"), detailsEveryByte('2')), true, false, -4},
                                {QStringLiteral("never stored, deleted"), true, true, 0}};
    ASSERT_TRUE(details.SetOtherData());
    // Features and amenities share one table and differ by feature_type, 0 for features and 1 for
    // amenities.
    EXPECT_EQ(QStringLiteral("7:0,8:0,9:1"), children("unit_details_features", "feature_id, feature_type", 1));
    EXPECT_EQ(QStringLiteral("11"), children("unit_details_units", "unit_id", 1));

    UNITDETAILS loaded = stored(1);
    loaded.SetDB(&session);
    ASSERT_TRUE(loaded.GetOtherData());
    // The second load must replace the lists of the first; appending would double the sizes
    // checked below.
    ASSERT_TRUE(loaded.GetOtherData()) << "twice gives the same lists";
    EXPECT_TRUE(loaded.otherDataLoaded);
    EXPECT_EQ((std::vector<int>{7, 8}), loaded.featureIds);
    EXPECT_EQ((std::vector<int>{9}), loaded.amenityIds);
    ASSERT_EQ(1u, loaded.units.size());
    EXPECT_EQ(QStringLiteral("102"), loaded.units[0].name);
    ASSERT_EQ(1u, loaded.unitPictures.size());
    ASSERT_EQ(2u, loaded.buildingPictures.size());
    EXPECT_EQ(detailsEveryByte('u'), detailsRead(loaded.unitPictures[0].path));
    EXPECT_TRUE(QFileInfo(loaded.unitPictures[0].path).fileName().startsWith(QStringLiteral("img_")));
    EXPECT_TRUE(loaded.unitPictures[0].path.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(detailsEveryByte('1'), detailsRead(loaded.buildingPictures[0].path));
    EXPECT_EQ(detailsEveryByte('2'), detailsRead(loaded.buildingPictures[1].path));
    EXPECT_FALSE(loaded.buildingPictures[0].changed);

    // Replace one, delete one, and a deleted one not marked changed stays.
    loaded.buildingPictures[0].deleted = true;
    loaded.buildingPictures[0].changed = true;
    // A new path with changed set replaces the picture under its old id, which is compared after
    // the last load.
    loaded.buildingPictures[1].path = detailsFile(QStringLiteral("b3.jpg"), detailsEveryByte('3'));
    loaded.buildingPictures[1].changed = true;
    loaded.unitPictures[0].deleted = true;
    loaded.featureIds.clear();
    loaded.amenityIds.clear();
    loaded.units.clear();
    // The lists were emptied above, so this save has to remove their rows and not merely skip
    // them.
    ASSERT_TRUE(loaded.SetOtherData());
    EXPECT_EQ(QString(), children("unit_details_features", "feature_id", 1));
    EXPECT_EQ(QString(), children("unit_details_units", "unit_id", 1));
    UNITDETAILS last = stored(1);
    last.SetDB(&session);
    ASSERT_TRUE(last.GetOtherData());
    ASSERT_EQ(1u, last.buildingPictures.size());
    EXPECT_EQ(loaded.buildingPictures[1].id, last.buildingPictures[0].id);
    EXPECT_EQ(detailsEveryByte('3'), detailsRead(last.buildingPictures[0].path));
    EXPECT_EQ(1u, last.unitPictures.size());
}

// A picture file that cannot be read fails the save before anything changes.
TEST_F(UnitDetailsTest, AnUnreadablePictureChangesNothing)
{
    UNITDETAILS details = stored(1);
    details.SetDB(&session);
    details.featureIds = {7};
    details.buildingPictures = {{detailsFile(QStringLiteral("ok.jpg"), "ok"), true, false, 0}};
    ASSERT_TRUE(details.SetOtherData());
    details.featureIds = {8};
    // This file can be read and has id 0, so a save that went ahead would add a second picture and
    // swap feature 7 for 8. The missing unit picture must stop both.
    details.buildingPictures = {{detailsFile(QStringLiteral("ok2.jpg"), "new"), true, false, 0}};
    details.unitPictures = {{GetTempDirectory() + QStringLiteral("missing.jpg"), true, false, 0}};
    EXPECT_FALSE(details.SetOtherData());
    EXPECT_EQ(QStringLiteral("7"), children("unit_details_features", "feature_id", 1));
    EXPECT_EQ(QStringLiteral("1"),
              db().value(
                  QStringLiteral("SELECT COUNT(*) FROM unit_details_building_pictures WHERE unit_detail_id = 1")));
}

// Each picture goes to the server in a statement of its own, as a hex literal
// twice its size; one the server would not take (more than its
// max_allowed_packet) is refused with a message naming the file and the
// limit, before anything is sent, so the connection is never lost. The
// session runs with a small limit here, set on the server for its connect.
// The packet limit is the server's own: the suite runs alone (see tests/support/suite_tests.cmake).
class UnitDetailsServerWideTest : public UnitDetailsTest {};

TEST_F(UnitDetailsServerWideTest, PicturesBeyondTheServersPacketLimitAreRefused)
{
    constexpr int kLimit = 64 * 1024;
    {
        // A MySQL session takes max_allowed_packet from the global value when it connects, so the
        // session is closed and opened again while the global is small. It keeps that limit after
        // the block.
        session.EndSession();
        const ht::test::ServerGlobal small(db(), QStringLiteral("max_allowed_packet"), QString::number(kLimit));
        ASSERT_EQ(0, connectAsAdmin(session));
    }
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    recordProblemReports();
    // REPLACE INTO unit_details_unit_pictures (id, unit_detail_id, picture) VALUES (<id>, 1, X'<hex>'), and
    // the packet's command byte: the server takes packets shorter than its limit. "at" is the largest
    // picture it takes, with an id of one or two digits, whichever makes the sizes meet.
    const auto overhead = [](int id) {
        // Counts the bytes of a packet apart from the hex digits. For id 0 the statement has 88
        // characters, and the command byte makes 89.
        return int(QStringLiteral("REPLACE INTO unit_details_unit_pictures (id, unit_detail_id, picture) VALUES "
                                  "(%1, 1, X'')")
                       .arg(id)
                       .size())
            + 1;
    };
    // Hex digits come in pairs, so the room left must be even to be filled exactly; a second id
    // digit would shift it by one. Here 65535 - 89 = 65446 is even, so id is 0 and atLimit is
    // 32723. That picture makes a packet of 65535 bytes, one below the limit; one more byte makes
    // 65537.
    const int id = (kLimit - 1 - overhead(0)) % 2 == 0 ? 0 : 10;
    const int atLimit = (kLimit - 1 - overhead(id)) / 2;
    // Three pictures of atLimit / 2 exceed the limit only as a sum, which must not matter since
    // each has its own statement. In the last case the small pictures would fit by themselves.
    const struct {
        const char* what;
        std::vector<int> sizes;
        bool stored;
    } cases[] = {
        {"just under", {atLimit - 1}, true},
        {"at", {atLimit}, true},
        {"over", {atLimit + 1}, false},
        {"three that only together are over", {atLimit / 2, atLimit / 2, atLimit / 2}, true},
        {"one of three over", {100, atLimit + 1, 100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM unit_details_unit_pictures"));
        UNITDETAILS details = stored(1);
        details.SetDB(&session);
        QStringList paths;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            paths << detailsFile(QStringLiteral("big%1.jpg").arg(i), QByteArray(c.sizes[i], char('a' + i)));
            // A single picture uses the id for which atLimit was worked out; the sets of three are
            // not at the exact edge and use 0.
            details.unitPictures.push_back({paths.back(), true, false, c.sizes.size() == 1 ? id : 0});
        }
        const unsigned generation = session.ConnectionGeneration();
        prompts.clear();
        EXPECT_EQ(c.stored, details.SetOtherData()) << session.LastErrorMessage().toStdString();
        // An unchanged generation shows that the session did not lose its connection and reconnect
        // behind the save.
        EXPECT_EQ(generation, session.ConnectionGeneration());
        EXPECT_TRUE(problemReports().isEmpty());
        const QString count = db().value(QStringLiteral("SELECT COUNT(*) FROM unit_details_unit_pictures"));
        if (c.stored) {
            EXPECT_EQ(QString::number(c.sizes.size()), count);
            EXPECT_TRUE(prompts.texts().isEmpty());
            continue;
        }
        // Zero rows, even with a picture of 100 bytes ahead of the large one, shows that the sizes
        // are checked before the first statement goes out.
        EXPECT_EQ(QStringLiteral("0"), count);
        ASSERT_EQ(1, prompts.texts().size());
        const QString text = prompts.texts().front();
        // In the set of three the large picture is the second, so the message must name path 1 and
        // not the first file.
        EXPECT_TRUE(text.contains(paths.at(c.sizes.size() == 1 ? 0 : 1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::number(kLimit))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("max_allowed_packet"))) << text.toStdString();
    }
}

// The seeded rows are removed and the record starts with ID -1, so the shared round trip begins
// with an unsaved record and an empty table.
TEST_F(UnitDetailsTest, RoundTrip)
{
    db().exec(QStringLiteral("DELETE FROM unit_details"));
    UNITDETAILS prototype;
    prototype.SetDB(&session);
    prototype.PutID(-1);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

}  // namespace
