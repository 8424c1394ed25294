#include "core/people/vendor.h"
#include "core/property/apt.h"
#include "core/property/unit_style.h"
#include "core/records/db_item.h"
#include "core/records/record_factory.h"

#include <gtest/gtest.h>

namespace {

// A record with a field-only class between it and the base, the way most
// records are built: the field class has no run-time class of its own.
class CFactoryItem : public CDBItem {
public:
    int level = 0;
};

class FACTORY_RECORD : public CFactoryItem {
    HT_RECORD(FACTORY_RECORD, "factory_records")
public:
    const ht::RecordColumns& Columns() const override
    {
        static const ht::RecordColumns columns = ht::ColumnsOf<FACTORY_RECORD>().number("Level", &FACTORY_RECORD::level,
                                                                                        7);
        return columns;
    }
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override { restrictions = restrictionMap; }

protected:
    void initDefaults()
    {
        allow_empty_name = false;
        flag1 = true;
        column_widths[0] = 150;
    }
};

HT_IMPLEMENT_RECORD(FACTORY_RECORD, CDBItem)

class FACTORY_CHILD : public FACTORY_RECORD {
    HT_RECORD(FACTORY_CHILD, "factory_children")
};

HT_IMPLEMENT_RECORD(FACTORY_CHILD, FACTORY_RECORD)

TEST(RecordFactory, CreatesRegisteredClassesByName)
{
    for (const char* name : {"FACTORY_RECORD", "FACTORY_CHILD", "CDBItem"})
        EXPECT_TRUE(ht::RecordFactory::isRegistered(QString::fromLatin1(name))) << name;

    std::unique_ptr<CDBItem> item = ht::RecordFactory::CreateObject(QStringLiteral("FACTORY_RECORD"));
    ASSERT_NE(nullptr, item);
    auto* record = dynamic_cast<FACTORY_RECORD*>(item.get());
    ASSERT_NE(nullptr, record);
    // A default record: reset and table name from its default constructor.
    EXPECT_EQ(QStringLiteral("factory_records"), record->table);
    EXPECT_EQ(7, record->level);
    EXPECT_EQ(0, record->ID);

    std::unique_ptr<CDBItem> child = ht::RecordFactory::CreateObject(QStringLiteral("FACTORY_CHILD"));
    ASSERT_NE(nullptr, dynamic_cast<FACTORY_CHILD*>(child.get()));
    EXPECT_EQ(QStringLiteral("factory_children"), child->table);

    EXPECT_EQ(nullptr, ht::RecordFactory::CreateObject(QStringLiteral("NO_SUCH_RECORD")));
    EXPECT_EQ(nullptr, ht::RecordFactory::CreateObject(QStringLiteral("factory_record")));  // names are exact
    EXPECT_EQ(nullptr, ht::RecordFactory::CreateObject(QString()));
}

TEST(RecordFactory, RuntimeClassesNameTheClassAndItsBase)
{
    FACTORY_CHILD child;
    CDBItem& asBase = child;
    const ht::RecordClass* rc = asBase.GetRuntimeClass();
    ASSERT_NE(nullptr, rc);
    EXPECT_STREQ("FACTORY_CHILD", rc->className);
    EXPECT_EQ(FACTORY_CHILD::GetThisClass(), rc);
    EXPECT_EQ(FACTORY_RECORD::GetThisClass(), rc->baseClass);
    EXPECT_EQ(CDBItem::GetThisClass(), rc->baseClass->baseClass);
    EXPECT_EQ(nullptr, CDBItem::GetThisClass()->baseClass);

    EXPECT_TRUE(rc->IsDerivedFrom(CDBItem::GetThisClass()));
    EXPECT_TRUE(rc->IsDerivedFrom(FACTORY_RECORD::GetThisClass()));
    EXPECT_FALSE(FACTORY_RECORD::GetThisClass()->IsDerivedFrom(FACTORY_CHILD::GetThisClass()));

    std::unique_ptr<CDBItem> made = rc->CreateObject();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(rc, made->GetRuntimeClass());
    EXPECT_STREQ("CDBItem", CDBItem().GetRuntimeClass()->className);
}

TEST(RecordFactory, RegistrationLastsAsLongAsItsOwner)
{
    const QString name = QStringLiteral("FACTORY_SCOPED");
    const ht::RecordClass scoped{"FACTORY_SCOPED", CDBItem::GetThisClass(),
                                 [] { return static_cast<CDBItem*>(new FACTORY_RECORD); }};
    {
        ht::RecordRegistration registration(&scoped);
        EXPECT_TRUE(ht::RecordFactory::isRegistered(name));
        EXPECT_TRUE(ht::RecordFactory::classNames().contains(name));
        // A second class of the same name neither replaces nor removes the first.
        {
            const ht::RecordClass other{"FACTORY_SCOPED", CDBItem::GetThisClass(), &CDBItem::CreateObject};
            ht::RecordRegistration duplicate(&other);
        }
        std::unique_ptr<CDBItem> item = ht::RecordFactory::CreateObject(name);
        EXPECT_NE(nullptr, dynamic_cast<FACTORY_RECORD*>(item.get()));
    }
    // Gone with its owner, as when a module is unloaded.
    EXPECT_FALSE(ht::RecordFactory::isRegistered(name));
    EXPECT_EQ(nullptr, ht::RecordFactory::CreateObject(name));
}

TEST(RecordFactory, RegistersCreatorFunctions)
{
    const QString name = QStringLiteral("FACTORY_LAMBDA");
    EXPECT_TRUE(ht::RecordFactory::registerClass(name, [] { return new FACTORY_CHILD; }));
    EXPECT_FALSE(ht::RecordFactory::registerClass(name, [] { return new FACTORY_RECORD; }));
    EXPECT_FALSE(ht::RecordFactory::registerClass(QString(), [] { return new FACTORY_RECORD; }));
    EXPECT_FALSE(ht::RecordFactory::registerClass(QStringLiteral("FACTORY_EMPTY"), nullptr));
    EXPECT_NE(nullptr, dynamic_cast<FACTORY_CHILD*>(ht::RecordFactory::CreateObject(name).get()));
    ht::RecordFactory::unregisterClass(name);
    EXPECT_FALSE(ht::RecordFactory::isRegistered(name));
}

// Every constructor starts from the record's initDefaults(); a copy then takes
// what Copy carries, and keeps its class's own settings for the rest.
TEST(RecordFactory, EveryConstructorRunsInitDefaults)
{
    FACTORY_RECORD made;
    EXPECT_FALSE(made.allow_empty_name);
    EXPECT_TRUE(made.flag1);
    EXPECT_EQ((std::map<int, int>{{0, 150}}), made.column_widths);
    EXPECT_EQ(7, made.level);

    made.level = 3;
    made.flag1 = false;
    made.allow_empty_name = true;
    made.column_widths = {{0, 99}};
    const FACTORY_RECORD copied(made);
    EXPECT_FALSE(copied.allow_empty_name);
    EXPECT_FALSE(copied.flag1);  // Copy carries flag1
    EXPECT_EQ((std::map<int, int>{{0, 150}}), copied.column_widths);
    EXPECT_EQ(3, copied.level);
    EXPECT_EQ(QStringLiteral("factory_records"), copied.table);

    std::map<QString, QString> map{{QStringLiteral("level"), QStringLiteral("2")}};
    const FACTORY_RECORD restricted(map);
    EXPECT_FALSE(restricted.allow_empty_name);
    EXPECT_TRUE(restricted.flag1);
    EXPECT_EQ((std::map<int, int>{{0, 150}}), restricted.column_widths);
    EXPECT_EQ(7, restricted.level);
    EXPECT_EQ(map, restricted.restrictions);
    std::map<QString, QString> none;
    EXPECT_TRUE(FACTORY_RECORD(none).restrictions.empty());

    // A derived record runs its base's default constructor, then its own.
    const FACTORY_CHILD child;
    EXPECT_FALSE(child.allow_empty_name);
    EXPECT_EQ(QStringLiteral("factory_children"), child.table);
}

// Units, unit styles and vendors made new refuse an empty name and carry their
// list widths; their copies and the records built from a restriction map start
// from the base's defaults: an empty name allowed, no widths.
template <typename Record>
void expectPlainCopies(const char* name, bool madeWithWidths)
{
    SCOPED_TRACE(name);
    Record made;
    EXPECT_FALSE(made.allow_empty_name);
    EXPECT_EQ(madeWithWidths, !made.column_widths.empty());
    made.PutName(QStringLiteral("Kept"));
    Record copied(made);
    EXPECT_TRUE(copied.allow_empty_name);
    EXPECT_TRUE(copied.column_widths.empty());
    EXPECT_EQ(QStringLiteral("Kept"), copied.GetName());
    std::map<QString, QString> map{{QStringLiteral("id"), QStringLiteral("3")}};
    const Record restricted(map);
    EXPECT_TRUE(restricted.allow_empty_name);
    EXPECT_TRUE(restricted.column_widths.empty());
}

TEST(RecordFactory, PlainCopiesStartFromTheBaseDefaults)
{
    expectPlainCopies<APT>("APT", true);
    expectPlainCopies<UNIT_STYLE>("UNIT_STYLE", false);
    expectPlainCopies<VENDOR>("VENDOR", true);
}

}  // namespace
