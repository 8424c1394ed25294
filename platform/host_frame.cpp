/*
 * Holds one process-wide, unowned frame pointer, null until set, that threads can read and replace
 * atomically; the base destructor does not clear it.
 */
#include "platform/host_frame.h"

#include <atomic>

namespace ht {

namespace {
std::atomic<HostFrame*> g_hostFrame{nullptr};
}

HostFrame::~HostFrame() = default;

HostFrame* hostFrame() { return g_hostFrame.load(); }

void setHostFrame(HostFrame* frame) { g_hostFrame.store(frame); }

}  // namespace ht
