#pragma once
// How the process's heap treats memory it has freed.

namespace ht {

// glibc hands freed memory at the top of the heap back to the system as soon
// as more than 128 KiB is free there, and serves blocks above a moving
// threshold from fresh mappings. A desktop program that makes and drops the
// same large buffers over and over (a view per letter, a compressor per
// package entry) then pays a system call, a page fault for every page and a
// flush of every core's address cache each time. Kept here instead: up to
// 64 MiB freed at the top, and blocks under 4 MiB from the heap. Call once,
// early in main.
void keepFreedMemoryForReuse();

}  // namespace ht
