// The in-memory zip package: members written and read back byte for byte,
// replaced and removed, and bytes that are no package or a damaged one refused.

#include "platform/zip_package.h"
#include "tests/support/any_name_zip.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// An archive with no member: only its end-of-central-directory record.
QByteArray zipEmptyArchive() { return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'); }

QByteArray zipEveryByte()
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
    return bytes;
}

// Offsets of `signature` in `bytes`.
QList<qsizetype> zipOffsetsOf(const QByteArray& bytes, const QByteArray& signature)
{
    QList<qsizetype> offsets;
    for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1))
        offsets << at;
    return offsets;
}

TEST(ZipPackage, WritesReplacesAndRemovesMembers)
{
    ht::ZipPackage fresh(zipEmptyArchive());
    EXPECT_FALSE(fresh.contains("a.bin"));
    fresh.add("a.bin", zipEveryByte());
    fresh.add("b.txt", "first");
    fresh.add("empty", QByteArray());
    const QByteArray written = fresh.close();

    ht::ZipPackage reopened(written);
    EXPECT_EQ(zipEveryByte(), reopened.read("a.bin"));
    EXPECT_EQ(QByteArray("first"), reopened.read("b.txt"));
    EXPECT_EQ(QByteArray(), reopened.read("empty"));
    EXPECT_EQ(QByteArray(), reopened.comment());
    reopened.add("b.txt", "second");
    reopened.remove("a.bin");
    reopened.remove("never there");
    const QByteArray rewritten = reopened.close();

    ht::ZipPackage last(rewritten);
    EXPECT_FALSE(last.contains("a.bin"));
    EXPECT_FALSE(last.contains(QByteArray()));
    EXPECT_EQ(QByteArray("second"), last.read("b.txt"));
    EXPECT_THROW(last.read("a.bin"), ht::ZipError);
}

TEST(ZipPackage, KeepsItsCommentAndListsMembersInOrder)
{
    ht::ZipPackage fresh(zipEmptyArchive());
    fresh.add("b/second.txt", "2");
    fresh.add("first", "1");
    fresh.setComment("Rent_Roll.jasper\n2");
    ht::ZipPackage reopened(fresh.close());
    EXPECT_EQ(QByteArray("Rent_Roll.jasper\n2"), reopened.comment());
    EXPECT_EQ(QList<QByteArray>({"b/second.txt", "first"}), reopened.names());
}

// A member's name stays inside the package's folder: one that climbs out,
// starts at the root or names a drive is neither written nor read, though a
// crafted package still lists it.
TEST(ZipPackage, OnlySafeNamesAreWrittenOrRead)
{
    const struct {
        QByteArray name;
        bool safe;
    } cases[] = {
        {"index.html", true},  {"b/second.txt", true}, {"..x", true},          {"x..", true},
        {"ab:c", true},        {"../first", false},    {"b/../../x", false},   {"..", false},
        {"b/..", false},       {"/etc/passwd", false}, {"C:\\evil", false},   {"C:evil", false},     {"a:b", false},
        {"b\\x.png", false},  {"\\\\host\\x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.safe, ht::ZipPackage::isSafeName(c.name)) << c.name.data();
        ht::ZipPackage fresh(zipEmptyArchive());
        if (c.safe) {
            EXPECT_NO_THROW(fresh.add(c.name, "data")) << c.name.data();
        } else {
            EXPECT_THROW(fresh.add(c.name, "data"), ht::ZipError) << c.name.data();
        }

        ht::ZipPackage crafted(ht::test::zipWithAnyNames({{"good", "1"}, {c.name, "data"}}));
        EXPECT_EQ(QList<QByteArray>({"good", c.name}), crafted.names()) << c.name.data();
        if (c.safe) {
            EXPECT_EQ(QByteArray("data"), crafted.read(c.name)) << c.name.data();
        } else {
            EXPECT_THROW(crafted.read(c.name), ht::ZipError) << c.name.data();
        }
    }
    EXPECT_FALSE(ht::ZipPackage::isSafeName(QByteArray()));
}

// Each member, and all a package yields with its own bytes, stay within the
// limits: a member just under or at its limit is read, one byte more is
// refused before anything of it is read.
TEST(ZipPackage, MembersAndPackagesAreCapped)
{
    ht::ZipPackage fresh(zipEmptyArchive());
    for (const int size : {99, 100, 101})
        fresh.add("m" + QByteArray::number(size), QByteArray(size, 'x'));
    const QByteArray package = fresh.close();
    const qint64 own = package.size();

    struct Case {
        const char* what;
        ht::ZipLimits limits;
        QByteArrayList read;  // in turn; the last one is refused when `refused`
        bool refused;
    };
    const Case cases[] = {
        {"member just under", {1 << 20, 100}, {"m99"}, false},
        {"member at", {1 << 20, 100}, {"m100"}, false},
        {"member over", {1 << 20, 100}, {"m101"}, true},
        {"package just under", {own + 199 + 1, 1000}, {"m99", "m100"}, false},
        {"package at", {own + 199, 1000}, {"m99", "m100"}, false},
        {"package over", {own + 199 - 1, 1000}, {"m99", "m100"}, true},
        {"package over, read again", {own + 199, 1000}, {"m99", "m100", "m99"}, true},
    };
    for (const Case& c : cases) {
        ht::ZipPackage zip(package, c.limits);
        for (qsizetype i = 0; i < c.read.size(); ++i) {
            const QByteArray& name = c.read.at(i);
            if (c.refused && i == c.read.size() - 1) {
                EXPECT_THROW(zip.read(name), ht::ZipLimitError) << c.what;
            } else {
                EXPECT_EQ(QByteArray(name.mid(1).toInt(), 'x'), zip.read(name)) << c.what;
            }
        }
    }
    EXPECT_NO_THROW(ht::ZipPackage(package, {own, 1000}));
    EXPECT_THROW(ht::ZipPackage(package, {own - 1, 1000}), ht::ZipLimitError);
}

// A small package holding a member beyond the real limit, the way a crafted
// file makes the client unpack more than it can hold: refused.
TEST(ZipPackage, TheLimitsHoldAgainstAHugeMember)
{
    const ht::ZipLimits limits;
    EXPECT_GE(limits.archive, 2 * limits.member);
    ht::ZipPackage fresh(zipEmptyArchive());
    fresh.add("huge", QByteArray(limits.member + 1, '\0'));
    const QByteArray package = fresh.close();
    ASSERT_LT(package.size(), 1 << 20);
    ht::ZipPackage zip(package);
    EXPECT_THROW(zip.read("huge"), ht::ZipLimitError);
}

TEST(ZipPackage, RefusesBytesThatAreNoPackage)
{
    for (const QByteArray& bytes : {QByteArray("plain text, not a package"), QByteArray("PK\x03\x04", 4),
                                    zipEmptyArchive().left(21), QByteArray(1, '\0')})
        EXPECT_THROW(ht::ZipPackage{bytes}, ht::ZipError) << bytes.toHex().toStdString();
}

// A member whose headers claim another size than it yields is damaged: read
// refuses it rather than give part of it or more than it holds.
TEST(ZipPackage, RefusesAMemberThatClaimsAFalseSize)
{
    ht::ZipPackage fresh(zipEmptyArchive());
    fresh.add("data", zipEveryByte());
    const QByteArray good = fresh.close();
    ASSERT_EQ(1, zipOffsetsOf(good, QByteArray("PK\x03\x04", 4)).size());
    ASSERT_EQ(1, zipOffsetsOf(good, QByteArray("PK\x01\x02", 4)).size());
    const qsizetype local = zipOffsetsOf(good, QByteArray("PK\x03\x04", 4)).front();
    const qsizetype central = zipOffsetsOf(good, QByteArray("PK\x01\x02", 4)).front();

    for (const quint32 claimed : {quint32(zipEveryByte().size() - 1), quint32(zipEveryByte().size() + 1)}) {
        QByteArray damaged = good;
        for (const qsizetype at : {local + 22, central + 24})
            for (int i = 0; i < 4; ++i)
                damaged[at + i] = char((claimed >> (8 * i)) & 0xff);
        ht::ZipPackage package(damaged);
        EXPECT_THROW(package.read("data"), ht::ZipError) << claimed;
    }
}

}  // namespace

// Members by place: each with its comment, its unpacked and packed sizes and
// whether it is encrypted; comments set and members removed by place.
TEST(ZipPackage, ListsEachMemberWithItsCommentSizesAndEncryptedMark)
{
    ht::ZipPackage fresh(zipEmptyArchive());
    fresh.add("letter.txt", QByteArray(2000, 'a'), "Lease letter");
    fresh.add("plain", "x");
    fresh.add("note.txt", "note", QByteArray("Caf\xc3\xa9 r\xc3\xa9sum\xc3\xa9"));
    ASSERT_EQ(3, fresh.entryCount());
    EXPECT_EQ(-1, fresh.entry(0).compressedSize);  // packed when written
    EXPECT_EQ(2000, fresh.entry(0).size);
    const QByteArray written = ht::test::zipMarkedEncrypted(fresh.close(), 1);

    ht::ZipPackage reopened(written);
    const ht::ZipEntry letter = reopened.entry(0);
    EXPECT_EQ(QByteArray("letter.txt"), letter.name);
    EXPECT_EQ(QByteArray("Lease letter"), letter.comment);
    EXPECT_EQ(2000, letter.size);
    EXPECT_GT(letter.compressedSize, 0);
    EXPECT_LT(letter.compressedSize, 100);
    EXPECT_FALSE(letter.encrypted);
    EXPECT_TRUE(reopened.entry(1).encrypted);
    EXPECT_EQ(QByteArray(), reopened.entry(1).comment);
    EXPECT_EQ(QByteArray("Caf\xc3\xa9 r\xc3\xa9sum\xc3\xa9"), reopened.entry(2).comment);
    EXPECT_THROW(reopened.entry(3), ht::ZipError);
    EXPECT_THROW(reopened.entry(-1), ht::ZipError);

    reopened.setEntryComment(0, "Renamed");
    reopened.removeAt(2);
    EXPECT_THROW(reopened.entry(2), ht::ZipError);
    ht::ZipPackage last(reopened.close());
    ASSERT_EQ(2, last.entryCount());
    EXPECT_EQ(QByteArray("Renamed"), last.entry(0).comment);
    EXPECT_EQ(QByteArray(2000, 'a'), last.readAt(0));
    EXPECT_EQ(QByteArray("plain"), last.entry(1).name);
}

// By place a member is read whatever its name: the caller names the file.
TEST(ZipPackage, ReadsAMemberByPlaceWhateverItsName)
{
    ht::ZipPackage crafted(ht::test::zipWithAnyNames({{"../up.txt", "up"}, {"/etc/x", "root"}}));
    EXPECT_EQ(QByteArray("up"), crafted.readAt(0));
    EXPECT_EQ(QByteArray("root"), crafted.readAt(1));
    EXPECT_EQ(QByteArray("../up.txt"), crafted.entry(0).name);
    EXPECT_THROW(crafted.readAt(2), ht::ZipError);
}
