#include "frame/layers.h"

#include <algorithm>
#include <vector>

#include "frame/screen.h"
#include "frame/shell_state.h"

namespace frame {

namespace {

// Bottom first. Layers live on the stack of the functions that show them,
// so they come and go in order.
std::vector<Layer*>& layers() {
  static std::vector<Layer*> stack;
  return stack;
}

// `page` at `size`, its cells kept where both sizes have them.
host::Page resized(const host::Page& page, host::Size size) {
  host::Page out(size, host::Cell{' ', attr(role::kPlain)});
  const int rows = std::min(page.rows(), size.rows), columns = std::min(page.columns(), size.columns);
  for (int r = 0; r < rows; ++r) std::copy_n(&page.at(r, 0), columns, &out.at(r, 0));
  return out;
}

}  // namespace

Layer::Layer(int page, Painter paint) : page_(page & 1), paint_(std::move(paint)) { layers().push_back(this); }

Layer::~Layer() { std::erase(layers(), this); }

void Layer::paint() const {
  const int page = state.drawPage;
  state.drawPage = page_;
  paint_(screen.layout);
  state.drawPage = page;
}

void paintLayers() {
  // A copy: a painter adds no layers, but a copy keeps the walk safe if one did.
  const std::vector<Layer*> stack = layers();
  for (const Layer* layer : stack) layer->paint();
}

void fitScreenToTerminal() {
  const host::Size terminal = hostRef().terminal().size();
  const host::Size size = host::pageSizeFor(terminal);
  if (size != screen.layout.page)
    for (host::Page& page : screen.pages) page = resized(page, size);
  screen.layout = layoutFor(size, host::shownRowsOf(terminal.rows, size.rows));
  paintLayers();
}

}  // namespace frame
