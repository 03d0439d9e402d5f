#pragma once
// Label text with colour markup, <color=#rrggbb>...</color> (nesting allowed), split into runs of
// one colour. Pure; callable any time.
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace bombard::frontend {

struct TextRun {
  std::string text;
  platform::Color color;
};

// The runs of `text` drawn in `base` where no markup says otherwise. A tag that is not a colour
// tag, or a broken one, stays in the text as written; a stray </color> is dropped.
std::vector<TextRun> ParseMarkup(const std::string& text, platform::Color base);

}  // namespace bombard::frontend
