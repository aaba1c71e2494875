/*
 * Defines the shared shell state and keeps a non-owning host pointer; attachHost must precede
 * hostRef.
 */
#include "frame/shell_state.h"

namespace frame {

ShellState state;

namespace {
host::Host* attached = nullptr;
}

void attachHost(host::Host& h) noexcept { attached = &h; }

host::Host& hostRef() noexcept { return *attached; }

bool hostAttached() noexcept { return attached != nullptr; }

}  // namespace frame
