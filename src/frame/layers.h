#pragma once
// What a resize draws again. The picture is a stack of layers: the main
// screen, a menu over it, a dialog or a prompt over that, and the viewer on
// page 0. Each part that stays on the screen while the program waits
// registers a Layer with the function that draws it whole from a layout.
// When the terminal changes its size the pages take the new size and every
// layer is drawn again, bottom first, each where the new layout puts it;
// then the wait that saw the resize gives host::kResizeEvent, so that its
// owner draws again what it shows beyond its layers (a browsed list's bar).
#include <functional>

#include "frame/layout.h"

namespace frame {

class Layer {
 public:
  using Painter = std::function<void(const Layout&)>;
  // Registers `paint`, which draws on `page` (drawPage is set to it while
  // it runs). The layer is not drawn yet: what it shows may be drawn already.
  Layer(int page, Painter paint);
  ~Layer();
  // Draws this layer alone, by the current layout.
  void paint() const;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

 private:
  int page_;
  Painter paint_;
};

// Draws every registered layer, bottom first.
void paintLayers();

// The terminal's size read again: the pages take the size it needs
// (host::pageSizeFor; their cells are kept where both sizes have them, the
// rest blank), the layout is made for it, and every layer is drawn.
void fitScreenToTerminal();

}  // namespace frame
