#include "frame/memory.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "frame/errors.h"
#include "frame/programs.h"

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
  if (!reserve) reserve.reset(new (std::nothrow) char[kReserveBytes]);
  std::set_new_handler(allocationRefused);
}

}  // namespace frame
