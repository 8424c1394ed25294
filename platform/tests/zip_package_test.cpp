// The in-memory zip package: members written and read back byte for byte,
// replaced and removed, and bytes that are no package or a damaged one refused.

#include "platform/zip_package.h"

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
    fresh.add("../first", "1");
    fresh.setComment("Rent_Roll.jasper\n2");
    ht::ZipPackage reopened(fresh.close());
    EXPECT_EQ(QByteArray("Rent_Roll.jasper\n2"), reopened.comment());
    EXPECT_EQ(QList<QByteArray>({"b/second.txt", "../first"}), reopened.names());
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
