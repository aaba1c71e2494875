#include "frame/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "frame/errors.h"
#include "frame/shut_down.h"

namespace frame {

namespace {

constexpr std::size_t kReserveBytes = 256 * 1024;

// Memory held back for the message box of an allocation failure.
std::unique_ptr<char[]> reserve;

void allocationRefused() {
  if (!reserve) shutDown(1);  // refused again while reporting: end at once
  reserve.reset();
  fatalError("Allocation error");
}

}  // namespace

void setUpPanelStorage() {
  // Should this fail, the reserve stays empty and the first refusal exits without a message box.
  if (!reserve) reserve.reset(new (std::nothrow) char[kReserveBytes]);
  std::set_new_handler(allocationRefused);
}

void adviseHugePages(const void* start, std::size_t bytes) noexcept {
  constexpr std::size_t kWorthIt = 1u << 20;
  if (bytes < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // madvise needs a page-aligned start, so the range shrinks inwards: with 4096-byte pages, 0x1001
  // rounds up to 0x2000.
  const auto from = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(page - 1);
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void touchPages(void* start, std::size_t bytes) noexcept {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* bytesAt = static_cast<volatile unsigned char*>(start);
  for (std::size_t at = 0; at < bytes; at += page) bytesAt[at] = 0;
}

}  // namespace frame
