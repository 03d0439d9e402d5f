#pragma once
// Korean label text with SDL2_ttf: fits text into a box (wrapping at spaces, then shrinking the
// font), renders it with its colour markup and caches the result, since rendering a label costs far
// more than drawing it. Use from the thread that owns the renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/TextMarkup.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace bombard::frontend {

// How a text was laid out in its box.
struct TextFit {
  int size = 0;          // font size used, in pixels
  int lines = 0;
  int width = 0, height = 0;  // extent of the laid out text
  bool fits = true;      // false when even the smallest size overflows the box
};

class TextRenderer {
 public:
  // The fonts: `regular` for ordinary text and `bold` for large text (TrueType files).
  static std::unique_ptr<TextRenderer> Open(SDL_Renderer* renderer, const std::string& regular, const std::string& bold,
                                            std::string* error);
  ~TextRenderer();

  static constexpr int kMinSize = 9;  // smallest font size a label is shrunk to, in canvas pixels
  static constexpr int kBoldFrom = 40;  // text this large (canvas pixels) or larger is drawn bold

  // Lays `text` out at font size `size` in a box of `box_w` x `box_h` pixels (0: unlimited):
  // shrinks by up to a quarter on one line, else wraps at spaces and shrinks until it fits.
  // `scale` is the size of these pixels in canvas pixels' terms (the window's scale), so that the
  // smallest size and the switch to bold mean the same on every window.
  TextFit Fit(const std::string& text, float size, float box_w, float box_h, float scale = 1);

  struct Drawn {
    SDL_Texture* texture = nullptr;  // null for empty text
    int w = 0, h = 0;
    TextFit fit;
  };
  // The rendered text, laid out as Fit does and aligned in its lines (-1 left, 0 centre, 1 right).
  // Cached by every argument; the pointer stays valid until the next EndFrame.
  const Drawn& Get(const std::string& text, platform::Color color, float size, float box_w, float box_h, int align,
                   float scale = 1);
  // Ends a frame: forgets textures not drawn for a few seconds.
  void EndFrame();
  size_t cached() const { return cache_.size(); }

 private:
  struct Piece {
    std::string text;
    platform::Color color;
    bool newline = false;   // a line break before this piece
    bool space = false;     // the piece is a run of spaces
  };
  struct Line {
    std::vector<size_t> pieces;
    int width = 0;
  };
  struct Layout {
    int size = 0;
    bool bold = false;
    std::vector<Piece> pieces;
    std::vector<int> widths;
    std::vector<Line> lines;
    int width = 0, height = 0, line_skip = 0;
    bool fits = false;
  };
  struct Entry {
    Drawn drawn;
    uint64_t last_used = 0;
  };

  TextRenderer() = default;
  TTF_Font* FontAt(int size, bool bold);
  bool LayoutAt(const std::vector<Piece>& pieces, int size, bool bold, bool wrap, float box_w, float box_h, Layout* out);
  Layout BestLayout(const std::string& text, platform::Color color, float size, float box_w, float box_h, float scale);
  static std::vector<Piece> Split(const std::vector<TextRun>& runs);

  SDL_Renderer* renderer_ = nullptr;
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  int regular_size_ = 0, bold_size_ = 0;
  std::unordered_map<std::string, Entry> cache_;
  std::unordered_map<std::string, TextFit> fits_;
  uint64_t frame_ = 0;
};

}  // namespace bombard::frontend
