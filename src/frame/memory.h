#pragma once
// Storage for the panels. The lists live in ordinary memory and grow as
// needed. A refused allocation anywhere is the fatal "Allocation error".

namespace frame {

// Keeps a small reserve of memory and installs the handler that turns a refused allocation into
// fatalError("Allocation error"); the reserve is given back first so that
// the message box can still be shown.
void setUpPanelStorage();

}  // namespace frame
