#pragma once
// The report variables: the one table of name/value pairs that the report
// commands fill and the data server reads and writes while a viewer runs.
// Every access holds the one lock, for each whole read or update.

#include <QString>

#include <functional>
#include <map>
#include <mutex>

namespace ht::reports {

class ReportVariables {
public:
    using Map = std::map<QString, QString>;

    // The module's table.
    static ReportVariables& instance();

    void clear();
    void set(const QString& name, const QString& value);
    // Each pair replaces the value of its name.
    void setAll(const Map& pairs);
    void remove(const QString& name);
    Map snapshot() const;
    // Runs `update` on the table under the lock.
    void update(const std::function<void(Map&)>& update);

private:
    mutable std::mutex m_lock;
    Map m_values;
};

}  // namespace ht::reports
