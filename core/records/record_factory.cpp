/*
 * Keeps one map from class name to creator and makes records from it by name. RecordRegistration
 * objects add their class when constructed and take it out when destroyed. Every access to the map
 * holds the registry's mutex. RecordClass does without the map, using its own function pointer and
 * base links.
 */
#include "core/records/record_factory.h"

#include "core/records/db_item.h"

#include <QMutex>
#include <map>

namespace ht {

namespace {

// Libraries register their classes while they load, possibly on a module's
// start-up thread.
struct Registry {
    QMutex mutex;
    std::map<QString, RecordFactory::Creator> creators;
};

Registry& registry()
{
    // Built on the first call, so a static RecordRegistration in another source file finds it
    // whatever the order of initialization.
    static Registry r;
    return r;
}

}  // namespace

std::unique_ptr<CDBItem> RecordClass::CreateObject() const
{
    return std::unique_ptr<CDBItem>(createObject ? createObject() : nullptr);
}

bool RecordClass::IsDerivedFrom(const RecordClass* base) const
{
    // The walk starts at this class itself; a null base gives false, since the loop ends before
    // null is compared.
    for (const RecordClass* c = this; c; c = c->baseClass)
        if (c == base)
            return true;
    return false;
}

bool RecordFactory::registerClass(const QString& name, Creator create)
{
    if (name.isEmpty() || !create)
        return false;
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.creators.emplace(name, std::move(create)).second;
}

bool RecordFactory::registerClass(const RecordClass* recordClass)
{
    if (!recordClass || !recordClass->createObject)
        return false;
    return registerClass(QString::fromLatin1(recordClass->className), recordClass->createObject);
}

void RecordFactory::unregisterClass(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.creators.erase(name);
}

std::unique_ptr<CDBItem> RecordFactory::CreateObject(const QString& name)
{
    // Copied under the lock but run after its release: QMutex is not recursive, so a record
    // constructor that used the factory would otherwise deadlock.
    Creator create;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        const auto found = r.creators.find(name);
        if (found == r.creators.end())
            return nullptr;
        create = found->second;
    }
    return std::unique_ptr<CDBItem>(create());
}

bool RecordFactory::isRegistered(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.creators.count(name) != 0;
}

QStringList RecordFactory::classNames()
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QStringList names;
    for (const auto& entry : r.creators)
        names << entry.first;
    return names;
}

// A null class leaves m_registered false, so the destructor then removes nothing.
RecordRegistration::RecordRegistration(const RecordClass* recordClass)
    : m_name(recordClass ? QString::fromLatin1(recordClass->className) : QString()),
      m_registered(RecordFactory::registerClass(recordClass))
{
}

RecordRegistration::~RecordRegistration()
{
    // Only the registration that made the entry removes it.
    if (m_registered)
        RecordFactory::unregisterClass(m_name);
}

}  // namespace ht
