#pragma once
// What the desktop can do with a top-level window beyond placing it: a translucent window needs a compositing
// manager on X11 (the owner of the "_NET_WM_CM_S<screen>" selection); Wayland always composes.

namespace TqxWindowEffects {

// Whether a window's opacity shows. Platforms that draw into memory (offscreen) keep the opacity they are given
// and answer true.
bool CanBlendWindows();

}  // namespace TqxWindowEffects
