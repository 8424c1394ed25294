/*
 * Checks which legal forms are listed for a province or a property, in what order, and what the
 * form record keeps when it is reset or copied. The listing tests go through the rows that SetUp
 * writes. The other test works on the record's fields alone, with restrictions passed to the
 * constructor, and compares the source after reset() with its copy.
 */
#include "core/people/legal_form.h"
#include "core/tests/people_lists.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

class LegalFormTest : public SessionTest {
protected:
    // Ontario (9) forms out of order, one Quebec (11) form; property 70 in
    // Ontario, 71 in a province without forms.
    void SetUp() override
    {
        SessionTest::SetUp();
        // The whole table is emptied because one test lists the forms without a restriction and
        // compares the full result. Of the buildings, just the two IDs used here are replaced.
        db().execAll({QStringLiteral("DELETE FROM legalforms"),
                      QStringLiteral("INSERT INTO legalforms (PDFName, Province, lastupdate) VALUES "
                                     "('N12', 9, NOW()), ('10', 9, NOW()), ('N4', 9, NOW()), ('L1', 9, NOW()), "
                                     "('2', 9, NOW()), ('N4A', 9, NOW()), ('N1', 9, NOW()), ('TAL-1', 11, NOW())"),
                      QStringLiteral("DELETE FROM buildings WHERE ID IN (70, 71)"),
                      QStringLiteral("INSERT INTO buildings (ID, Name, Province) VALUES (70, 'Ont', 9), "
                                     "(71, 'Nowhere', 3)")});
    }

    QStringList listedFor(std::map<QString, QString> restrictions)
    {
        LEGALFORM prototype(restrictions);  // as a box loaded with them, without a reset
        return ht::test::listedNames(session, prototype);
    }
};

TEST_F(LegalFormTest, ListsTheFormsOfAProvinceInNumberOrder)
{
    // Names that start with a letter come first, by letter and then by the number after it taken
    // as a number: N4 and N4A before N12, where plain text order would put N12 ahead of N4. Names
    // that are numbers alone come last, 2 before 10.
    const QStringList ontario{QStringLiteral("L1"),  QStringLiteral("N1"), QStringLiteral("N4"), QStringLiteral("N4A"),
                              QStringLiteral("N12"), QStringLiteral("2"),  QStringLiteral("10")};
    const QString province = QStringLiteral("province");
    const QString building = QStringLiteral("buildingid");
    // Property 70 lies in province 9, so getting TAL-1 for province 11 together with property 70
    // shows that the province decides. Property 71 must give an empty list and not fall back on
    // all forms.
    const struct {
        const char* name;
        std::map<QString, QString> restrictions;
        QStringList expected;
    } cases[] = {
        {"province", {{province, QStringLiteral("9")}}, ontario},
        {"a property's province", {{building, QStringLiteral("70")}}, ontario},
        {"province before property",
         {{province, QStringLiteral("11")}, {building, QStringLiteral("70")}},
         {QStringLiteral("TAL-1")}},
        {"a property whose province has no forms", {{building, QStringLiteral("71")}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, listedFor(c.restrictions)) << c.name;

    QStringList every = ontario;
    // Index 5 is behind N12 and ahead of 2: the letter T sorts after N, yet before the names
    // without a letter.
    every.insert(5, QStringLiteral("TAL-1"));  // a name after its letter counts as 0
    EXPECT_EQ(every, listedFor({}));
    EXPECT_FALSE(LEGALFORM().GetPDF());
}

TEST_F(LegalFormTest, KeepsTheProvinceOfItsRestrictionsAndCopiesItsTexts)
{
    std::map<QString, QString> restrictions{{QStringLiteral("province"), QStringLiteral("9")},
                                            {QStringLiteral("buildingid"), QStringLiteral("70")}};
    LEGALFORM form(restrictions);
    EXPECT_EQ(9, form.Province);
    EXPECT_EQ(70, form.buildingid);
    // A reset returns to the restrictions given to the constructor, so the property is still 70
    // afterwards.
    form.reset();
    EXPECT_EQ(70, form.buildingid);
    form.text1 = QStringLiteral("a");
    form.text2 = QStringLiteral("b");
    form.PutName(QStringLiteral("N4"));
    form.PutID(4);
    // The source needs a session here, or the null check on the copy would prove nothing.
    form.SetDB(&session);
    LEGALFORM copy(form);
    EXPECT_EQ((QStringList{QStringLiteral("N4"), QStringLiteral("a"), QStringLiteral("b")}),
              (QStringList{copy.name, copy.text1, copy.text2}));
    EXPECT_EQ(4, copy.ID);
    EXPECT_EQ(9, copy.Province);
    EXPECT_EQ(70, copy.buildingid);
    // The copy is the form alone: no session, and none of the source's restrictions.
    EXPECT_EQ(nullptr, copy.db);
    // The copy held 9 and 70 as plain values. With no restrictions to go back to, its reset gives
    // 0, unlike that of the source.
    copy.reset();
    EXPECT_EQ(0, copy.Province);
    EXPECT_EQ(0, copy.buildingid);
}

}  // namespace
