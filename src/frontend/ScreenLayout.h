#pragma once
// The window draws with the game library's canvas layout (platform/engine/ScreenLayout.h), the one the
// scenario runner hit-tests with too; these are its names in the front end.
#include "platform/engine/ScreenLayout.h"

namespace bombard::frontend {

using platform::kCanvasH;
using platform::kCanvasW;
using platform::kMinControl;
using platform::kPixelsPerUnit;
using platform::ScreenBox;
using platform::ScreenLayout;

}  // namespace bombard::frontend
