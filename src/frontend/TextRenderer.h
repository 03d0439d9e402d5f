#pragma once
// Korean label text with SDL2_ttf: fits text into a box (wrapping at spaces, then shrinking the
// font), renders it with its colour markup and caches the result, since rendering a label costs far
// more than drawing it. Use from the thread that owns the renderer.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/TextMarkup.h"

struct SDL_Renderer;
struct SDL_Surface;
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
  // Rendered pixels a text on its written lines is not shrunk below while wrapping it could keep
  // it larger: under this a phone's screen no longer reads it.
  static constexpr int kReadable = 12;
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

  // Faces with every character, for text the first faces lack (where those are cut down to the
  // game's own characters, as the page's are). `ready` says whether their files are there yet; it
  // is first asked once a text needs them (it may then go and get them), and until they come such
  // text is drawn with the first faces, missing characters and all.
  void SetWholeFonts(const std::string& regular, const std::string& bold, std::function<bool()> ready);
  // Once a frame: true on the frame the whole faces were opened, when what was drawn without them
  // must be drawn again.
  bool PollWholeFonts();
  bool whole_fonts_open() const { return whole_.regular != nullptr; }

  // A text Get will be asked for (its arguments).
  struct Request {
    std::string text;
    platform::Color color;
    float size = 0, box_w = 0, box_h = 0;
    int align = 0;
    float scale = 1;
  };
  // Lays out and renders `requests` ahead, on the calling thread with fonts of its own, so that
  // Get finds them ready and only makes their textures. One thread at a time; any thread.
  void RenderAhead(const std::vector<Request>& requests);
  // Texts rendered ahead that Get has not yet asked for.
  size_t ready_ahead();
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
    bool lacking = false;  // drawn without the whole faces it needs
  };

  // The two faces at their current sizes; each thread that lays text out has its own.
  struct Fonts {
    TTF_Font* regular = nullptr;
    TTF_Font* bold = nullptr;
    int regular_size = 0, bold_size = 0;
    TTF_Font* At(int size, bool bold);
    bool Open(const std::string& regular_path, const std::string& bold_path);
    void Close();
  };
  // A text laid out and rendered onto a surface (null for empty text).
  struct Rendered {
    SDL_Surface* surface = nullptr;
    int w = 0, h = 0;
    TextFit fit;
  };

  TextRenderer() = default;
  static bool LayoutAt(Fonts& fonts, const std::vector<Piece>& pieces, int size, bool bold, bool wrap, float box_w,
                       float box_h, Layout* out);
  static Layout BestLayout(Fonts& fonts, const std::string& text, platform::Color color, float size, float box_w,
                           float box_h, float scale);
  static Rendered Render(Fonts& fonts, const std::string& text, platform::Color color, float size, float box_w,
                         float box_h, int align, float scale);
  static std::vector<Piece> Split(const std::vector<TextRun>& runs);
  // Whether `font` has a glyph for every character of `text`.
  static bool Covers(TTF_Font* font, const std::string& text);
  // The faces to lay `text` out with: the first ones, or the whole ones where the first lack a
  // character. `lacking`: the whole ones are needed and not open yet.
  Fonts& FontsFor(const std::string& text, bool* lacking);

  SDL_Renderer* renderer_ = nullptr;
  Fonts fonts_;
  Fonts ahead_fonts_;  // for RenderAhead
  Fonts whole_;        // every character, opened once a text needs it (on this thread only)
  std::string whole_regular_, whole_bold_;
  std::function<bool()> whole_ready_;  // empty: the first faces have every character
  bool whole_wanted_ = false;
  bool cut_ = false;  // the first faces lack characters (set once, before text is rendered ahead)
  std::unordered_map<std::string, Entry> cache_;
  struct Ahead {
    Rendered rendered;
    uint64_t since = 0;  // the frame it was first seen ready (0: not yet)
  };
  std::mutex ahead_mutex_;
  std::unordered_map<std::string, Ahead> ahead_;  // rendered ahead, not yet asked for
  std::unordered_map<std::string, TextFit> fits_;
  uint64_t frame_ = 0;
};

}  // namespace bombard::frontend
