#pragma once
// A recording stand-in module in place of a real one while the object lives:
// every load of `module` by name loads the stand-in's file instead, and the
// stand-in stays loaded so the calls it records outlive each call.

#include "core/tests/plugins/recorded_call.h"
#include "tests/support/loaded_module.h"

#include <QString>

#include <optional>
#include <vector>

namespace ht::test {

class RecordingStandIn : public LoadedModule {
public:
    RecordingStandIn(const QString& module, const QString& standIn);
    ~RecordingStandIn();

    // The calls the stand-in recorded.
    std::vector<RecordedCall>& calls() const;

private:
    QString m_module;
};

}  // namespace ht::test
