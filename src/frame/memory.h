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

}  // namespace frame
