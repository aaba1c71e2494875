#pragma once
// Storage for the panels. The lists live in ordinary memory and grow as
// needed. A refused allocation anywhere is the fatal "Allocation error".
#include <cstddef>

namespace frame {

// Keeps a small reserve of memory and installs the handler that turns a refused allocation into
// fatalError("Allocation error"); the reserve is given back first so that
// the message box can still be shown.
void setUpPanelStorage();

// Offers the whole pages of [start, start + bytes) to the kernel for huge
// pages: a large list filled at once then takes one fault for each 2 MB
// instead of one for each 4 KB page. Only a hint, for blocks of a megabyte
// or more that are still to be written; a refusal changes nothing.
void adviseHugePages(const void* start, std::size_t bytes) noexcept;

// Takes the page faults of [start, start + bytes) now, on the calling
// thread, by writing a zero byte into each page: for storage that holds no
// objects yet and is about to be filled all over, so that the threads that
// will fill it share its faults. (madvise's populate takes them too, but on
// one thread at a time.)
void touchPages(void* start, std::size_t bytes) noexcept;

}  // namespace frame
