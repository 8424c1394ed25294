/*
 * Raises two glibc allocator thresholds for the whole process; with other C libraries it does
 * nothing.
 */
#include "platform/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ht {

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Setting either value also stops glibc from adjusting its mmap threshold by itself.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

}  // namespace ht
