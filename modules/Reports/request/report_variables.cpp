/*
 * Keeps one shared table of report variables, with changes going through update and reads through
 * snapshot.
 */
#include "modules/Reports/request/report_variables.h"

namespace ht::reports {

ReportVariables& ReportVariables::instance()
{
    static ReportVariables variables;
    return variables;
}

void ReportVariables::clear()
{
    update([](Map& values) { values.clear(); });
}

void ReportVariables::set(const QString& name, const QString& value)
{
    update([&](Map& values) { values[name] = value; });
}

void ReportVariables::setAll(const Map& pairs)
{
    update([&](Map& values) {
        for (const auto& [name, value] : pairs)
            values[name] = value;
    });
}

void ReportVariables::remove(const QString& name)
{
    update([&](Map& values) { values.erase(name); });
}

// Returns a copy, so the caller can go through it without the lock while others write.
ReportVariables::Map ReportVariables::snapshot() const
{
    const std::lock_guard guard(m_lock);
    return m_values;
}

// The mutex is not recursive: a callback that calls this object again would deadlock.
void ReportVariables::update(const std::function<void(Map&)>& update)
{
    const std::lock_guard guard(m_lock);
    update(m_values);
}

}  // namespace ht::reports
