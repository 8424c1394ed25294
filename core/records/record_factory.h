#pragma once
// Run-time classes of the records and their creation by class name. Each record
// class declares itself with HT_RECORD inside its class and
// HT_IMPLEMENT_RECORD in its source file, which registers it for as long as
// its library is loaded.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class CDBItem;

namespace ht {

// The run-time class of a record: its name, the nearest base class that has
// one, and how to make a default record of it.
struct RecordClass {
    const char* className;
    const RecordClass* baseClass;
    CDBItem* (*createObject)();

    // A new default record; null when the class cannot be created.
    std::unique_ptr<CDBItem> CreateObject() const;
    // True for this class and every class derived from `base`.
    bool IsDerivedFrom(const RecordClass* base) const;
};

class RecordFactory {
public:
    using Creator = std::function<CDBItem*()>;

    // Registers a creator under a class name; false (and nothing changes) when
    // the name is empty or already registered.
    static bool registerClass(const QString& name, Creator create);
    static bool registerClass(const RecordClass* recordClass);
    static void unregisterClass(const QString& name);

    // A new default record of the named class; null for an unknown name.
    static std::unique_ptr<CDBItem> CreateObject(const QString& name);
    static bool isRegistered(const QString& name);
    static QStringList classNames();
};

// Keeps a class registered while alive: a static one in a library ends with
// the library, so an unloaded module leaves no creator behind.
class RecordRegistration {
public:
    explicit RecordRegistration(const RecordClass* recordClass);
    ~RecordRegistration();
    RecordRegistration(const RecordRegistration&) = delete;
    RecordRegistration& operator=(const RecordRegistration&) = delete;

private:
    QString m_name;
    bool m_registered;
};

}  // namespace ht

namespace ht {
// The state every record constructor starts from: reset() and the table name.
struct RecordConstruction {};
}  // namespace ht

// Inside the class declaration of record `Class` of table `Table` (a string
// literal): run-time class, dynamic creation, and the three constructors
// every record offers: default (reset(), the table name, then the class's
// initDefaults()), copy (the default, then Copy) and from a restriction map
// (the default, then SetRestrictions when the map is not empty). So a copy
// keeps its class's own settings that Copy leaves out (allow_empty_name,
// column widths). Leaves the access at public.
//
// HT_RECORD_OWN_MAP_CONSTRUCTOR: the same without the restriction-map
// constructor: the record declares and defines its own, or is never made
// from a restriction map.
//
// HT_RECORD_PLAIN_COPIES: the same, but the copy and restriction-map
// constructors start from the base's defaults without initDefaults() (an
// empty name allowed, no column widths): only a record made new takes the
// class's own settings.
#define HT_RECORD_BASICS(Class, Table, CopyDefaults)                                                                   \
public:                                                                                                                \
    static const ht::RecordClass* GetThisClass();                                                                      \
    const ht::RecordClass* GetRuntimeClass() const override;                                                           \
    static CDBItem* CreateObject();                                                                                    \
    Class() : Class(ht::RecordConstruction{}) { initDefaults(); }                                                      \
    Class(const Class& source) : Class(ht::RecordConstruction{})                                                       \
    {                                                                                                                  \
        CopyDefaults;                                                                                                  \
        Copy(&source);                                                                                                 \
    }                                                                                                                  \
    Class& operator=(const Class& source)                                                                              \
    {                                                                                                                  \
        Copy(&source);                                                                                                 \
        return *this;                                                                                                  \
    }                                                                                                                  \
    using CDBItem::operator=;                                                                                          \
                                                                                                                       \
private:                                                                                                               \
    explicit Class(ht::RecordConstruction)                                                                             \
    {                                                                                                                  \
        reset();                                                                                                       \
        table = ht::trustedSql(Table);                                                                                 \
    }                                                                                                                  \
                                                                                                                       \
public:

#define HT_RECORD_WITH(Class, Table, CopyDefaults)                                                                     \
    HT_RECORD_BASICS(Class, Table, CopyDefaults)                                                                       \
    explicit Class(std::map<QString, QString>& restrictionMap) : Class(ht::RecordConstruction{})                       \
    {                                                                                                                  \
        CopyDefaults;                                                                                                  \
        if (!restrictionMap.empty())                                                                                   \
            SetRestrictions(restrictionMap);                                                                           \
    }

#define HT_RECORD(Class, Table) HT_RECORD_WITH(Class, Table, initDefaults())
#define HT_RECORD_PLAIN_COPIES(Class, Table) HT_RECORD_WITH(Class, Table, (void)0)
// As HT_RECORD, for a record with a restriction-map constructor of its own or none.
#define HT_RECORD_OWN_MAP_CONSTRUCTOR(Class, Table) HT_RECORD_BASICS(Class, Table, initDefaults())

// In the source file of record `Class`; `Base` is the nearest base class that
// has a run-time class (CDBItem when the classes between have none).
#define HT_IMPLEMENT_RECORD(Class, Base)                                                                               \
    const ht::RecordClass* Class::GetThisClass()                                                                       \
    {                                                                                                                  \
        static const ht::RecordClass c{#Class, Base::GetThisClass(), &Class::CreateObject};                            \
        return &c;                                                                                                     \
    }                                                                                                                  \
    const ht::RecordClass* Class::GetRuntimeClass() const { return GetThisClass(); }                                   \
    CDBItem* Class::CreateObject() { return new Class; }                                                               \
    static const ht::RecordRegistration Class##_registration(Class::GetThisClass());

// In the source file of record `Class` (declared with HT_RECORD) that is made
// by its editors and lists, never by class name: its run-time class is the
// record base's, and it is not registered for creation.
#define HT_IMPLEMENT_RECORD_WITHOUT_CLASS(Class)                                                                       \
    const ht::RecordClass* Class::GetThisClass() { return CDBItem::GetThisClass(); }                                   \
    const ht::RecordClass* Class::GetRuntimeClass() const { return GetThisClass(); }                                   \
    CDBItem* Class::CreateObject() { return CDBItem::CreateObject(); }
