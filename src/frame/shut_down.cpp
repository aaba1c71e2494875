#include "frame/shut_down.h"

#include <cstdlib>

#include "frame/screen.h"
#include "frame/shell_state.h"

namespace frame {

void shutDown(int status) {
  setCursorMode(host::CursorShape::Underline);
  if (hostAttached()) hostRef().exitProcess(status);
  std::exit(status);
}

}  // namespace frame
