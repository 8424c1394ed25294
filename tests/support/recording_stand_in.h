#pragma once
// A recording stand-in module in place of a real one while the object lives:
// every load of `module` by name loads the stand-in's file instead, and the
// stand-in stays loaded so the calls it records outlive each call.

#include "core/modules/module_loader.h"
#include "core/tests/plugins/recorded_call.h"

#include <QString>
#include <vector>

namespace ht::test {

class RecordingStandIn {
public:
    RecordingStandIn(const QString& module, const QString& standIn);
    ~RecordingStandIn();
    RecordingStandIn(const RecordingStandIn&) = delete;
    RecordingStandIn& operator=(const RecordingStandIn&) = delete;

    // False when the stand-in's file could not be loaded.
    explicit operator bool() const { return m_handle != nullptr; }
    // The calls the stand-in recorded.
    std::vector<RecordedCall>& calls() const;
    // An export of the stand-in, as its test header declares it.
    template <class Fn>
    Fn get(const ModuleExport<Fn>& function) const
    {
        return resolveExport(m_handle, function);
    }

private:
    QString m_module;
    HMODULE m_handle = nullptr;
};

}  // namespace ht::test
