#include "tests/support/recording_stand_in.h"

#include "tests/support/test_modules.h"

namespace ht::test {

RecordingStandIn::RecordingStandIn(const QString& module, const QString& standIn)
    : LoadedModule(standIn), m_module(module)
{
    setModuleStandIn(module, standIn);
    // Another holder may have kept the stand-in loaded since an earlier
    // test: its calls are not this test's. (A stand-in that records
    // nothing has none to clear.)
    if (const auto recorded = get(kHtTestRecordedCalls))
        recorded()->clear();
}

RecordingStandIn::~RecordingStandIn() { setModuleStandIn(m_module, QString()); }

std::vector<RecordedCall>& RecordingStandIn::calls() const { return *get(kHtTestRecordedCalls)(); }

}  // namespace ht::test
