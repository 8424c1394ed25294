#pragma once
// Windows and boxes live on the UI thread only. Work that shows one is run
// there; a caller on another thread waits until it is done.

#include <functional>

namespace ht {

void runOnUiThread(const std::function<void()>& work);

}  // namespace ht
