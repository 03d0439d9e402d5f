/*
 * Turns marked-up text into textures, at the largest tried size that fits a box, and keeps them
 * for later frames. A request to Get is answered from the cache, then from a surface rendered
 * ahead, and otherwise by laying out and drawing on the spot. Rendering ahead may run on another
 * thread: it has its own faces and stops at surfaces, and the map of finished ones is shared under
 * ahead_mutex_. Text the first faces lack glyphs for is drawn with them anyway, marked, and drawn
 * anew once PollWholeFonts has opened the whole faces. EndFrame counts frames and drops what has
 * gone unused.
 */
#include "frontend/TextRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace bombard::frontend {

namespace {

// Rounding lets nearly equal requests share an entry: sizes go by quarters, boxes by whole units
// and scales by thousandths, so 20.0 and 20.1 are one size. The control character parts the text
// from the numbers.
std::string Key(const std::string& text, float size, float box_w, float box_h, float scale) {
  return text + '\x1f' + std::to_string(int(std::lround(size * 4))) + ',' + std::to_string(int(std::lround(box_w))) + ',' +
         std::to_string(int(std::lround(box_h))) + ',' + std::to_string(int(std::lround(scale * 1000)));
}

// Straight-alpha "over" of an ARGB8888 glyph surface onto an ARGB8888 canvas, tinted to `c`.
void Over(SDL_Surface* glyph, SDL_Surface* dst, int x0, int y0, SDL_Color c, float alpha) {
  SDL_LockSurface(glyph);
  SDL_LockSurface(dst);
  for (int y = 0; y < glyph->h; ++y) {
    // Rows and columns outside the canvas are skipped, so a glyph may hang over any edge.
    const int dy = y0 + y;
    if (dy < 0 || dy >= dst->h) continue;
    const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyph->pixels) + y * glyph->pitch);
    uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
    for (int x = 0; x < glyph->w; ++x) {
      const int dx = x0 + x;
      if (dx < 0 || dx >= dst->w) continue;
      const float sa = float(src[x] >> 24) / 255.0f * alpha;
      if (sa <= 0) continue;
      const uint32_t d = out[dx];
      const float da = float(d >> 24) / 255.0f;
      // sa is above zero here, so oa is too and the division below has a divisor. Over a clear
      // pixel the result is the tint itself with alpha sa; half-covered white over opaque black
      // gives 128 with full alpha.
      const float oa = sa + da * (1 - sa);
      auto ch = [&](int shift, uint8_t s) {
        const float dv = float((d >> shift) & 0xff);
        return uint32_t(std::clamp((s * sa + dv * da * (1 - sa)) / oa + 0.5f, 0.0f, 255.0f));
      };
      out[dx] = (uint32_t(oa * 255 + 0.5f) << 24) | (ch(16, c.r) << 16) | (ch(8, c.g) << 8) | ch(0, c.b);
    }
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(glyph);
}

std::string CacheKey(const std::string& text, platform::Color color, float size, float box_w, float box_h, int align,
                     float scale) {
  // Colour and alignment change the picture but not the measure, so they are added here and left
  // out of the key Fit uses. Alignments -1, 0 and 1 become the digits 0, 1 and 2.
  return Key(text, size, box_w, box_h, scale) + ',' + color.Hex() + char('1' + align);
}

}  // namespace

// On false one of the two faces may still be open, and Close must be called to release it. The
// recorded sizes must match the 32 given to the faces, since At trusts them.
bool TextRenderer::Fonts::Open(const std::string& regular_path, const std::string& bold_path) {
  regular = TTF_OpenFont(regular_path.c_str(), 32);
  bold = TTF_OpenFont(bold_path.c_str(), 32);
  regular_size = bold_size = 32;
  for (TTF_Font* f : {regular, bold})
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return regular && bold;
}

// Clearing the pointers allows a second call, as when the destructor closes faces that
// PollWholeFonts has already given up.
void TextRenderer::Fonts::Close() {
  if (regular) TTF_CloseFont(regular);
  if (bold) TTF_CloseFont(bold);
  regular = bold = nullptr;
}

// The size is a state of the face, set anew just when it differs. A returned face holds its size
// until the next call for the same weight, so ask again before drawing after other layouts.
TTF_Font* TextRenderer::Fonts::At(int size, bool want_bold) {
  TTF_Font* f = want_bold ? bold : regular;
  int& current = want_bold ? bold_size : regular_size;
  if (current != size) {
    TTF_SetFontSize(f, size);
    current = size;
  }
  return f;
}

std::unique_ptr<TextRenderer> TextRenderer::Open(SDL_Renderer* renderer, const std::string& regular, const std::string& bold,
                                                 std::string* error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    *error = std::string("cannot start the font library: ") + TTF_GetError();
    return nullptr;
  }
  // Held by the pointer from the start, so on a failure below the destructor closes whichever face
  // did open.
  std::unique_ptr<TextRenderer> t(new TextRenderer);
  t->renderer_ = renderer;
  if (!t->fonts_.Open(regular, bold)) {
    *error = "cannot open the Korean font " + (t->fonts_.regular ? bold : regular) + " (" + TTF_GetError() +
             "); install the fonts-nanum package";
    return nullptr;
  }
  // The faces for rendering ahead are opened here, on the one thread that opens and closes faces.
  t->ahead_fonts_.Open(regular, bold);
  return t;
}

// Opens nothing yet: the paths wait until a text needs them and ready says yes. RenderAhead reads
// cut_ without the mutex, so call this before any rendering ahead starts.
void TextRenderer::SetWholeFonts(const std::string& regular, const std::string& bold, std::function<bool()> ready) {
  whole_regular_ = regular;
  whole_bold_ = bold;
  whole_ready_ = std::move(ready);
  cut_ = true;
}

// Decodes the UTF-8 by hand and asks the face for each code point from 0x20 up. Markup is checked
// as written, tags included.
bool TextRenderer::Covers(TTF_Font* font, const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    uint32_t c = *p;
    // The lead byte tells how many bytes follow; a continuation byte in its place gives -1.
    int more = c < 0x80 ? 0 : c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
    if (more < 0) return false;  // not UTF-8: drawn as it comes, by the whole faces
    // Keeps the lead byte's payload bits. For EA B0 80, two bytes follow and the mask is 0x0f,
    // leaving 0x0A; the loop below adds six bits from each and arrives at 0xAC00.
    c &= more == 0 ? 0x7f : (0x3f >> more);
    // A character cut off at the end of the text would make the loop below read past it.
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) c = (c << 6) | (p[i] & 0x3f);
    p += more + 1;
    if (c >= 0x20 && !TTF_GlyphIsProvided32(font, c)) return false;
  }
  return true;
}

TextRenderer::Fonts& TextRenderer::FontsFor(const std::string& text, bool* lacking) {
  *lacking = false;
  // Without a ready function, either because none was set or because opening the whole faces
  // failed, the first faces serve everything.
  if (!whole_ready_ || Covers(fonts_.regular, text)) return fonts_;
  if (whole_.regular) return whole_;
  // Asks PollWholeFonts to open the whole faces; until then the caller gets the first ones and
  // must treat the result as provisional.
  whole_wanted_ = true;
  *lacking = true;
  return fonts_;
}

// True once, in the call that opens the whole faces; from then on whole_.regular is set and ends
// it early. Nothing is opened before some text has asked for it.
bool TextRenderer::PollWholeFonts() {
  if (!whole_wanted_ || whole_.regular || !whole_ready_ || !whole_ready_()) return false;
  whole_wanted_ = false;
  if (!whole_.Open(whole_regular_, whole_bold_)) {
    whole_.Close();
    whole_ready_ = nullptr;  // text keeps the first faces; no second try
    return false;
  }
  for (auto it = cache_.begin(); it != cache_.end();) {
    // Erasing the marked entries makes the next Get render them again with the whole faces. Each
    // texture goes first, since the entry holds the pointer to it.
    if (it->second.lacking) {
      if (it->second.drawn.texture) SDL_DestroyTexture(it->second.drawn.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  fits_.clear();
  return true;
}

// The SDL renderer must still exist here, as the textures belong to it, and no RenderAhead may be
// running: the map and its faces are released without the mutex.
TextRenderer::~TextRenderer() {
  for (auto& [key, e] : cache_)
    if (e.drawn.texture) SDL_DestroyTexture(e.drawn.texture);
  for (auto& [key, a] : ahead_)
    if (a.rendered.surface) SDL_FreeSurface(a.rendered.surface);
  fonts_.Close();
  ahead_fonts_.Close();
  whole_.Close();
}

// Cuts the runs into words and stretches of spaces, which LayoutAt places without looking at
// characters again. A line break becomes a flag on the piece after it: "ab  cd", a newline and
// "ef" give four pieces, the last flagged. Several newlines in a row count as one, and one at the
// very end has no effect.
std::vector<TextRenderer::Piece> TextRenderer::Split(const std::vector<TextRun>& runs) {
  std::vector<Piece> out;
  bool newline = false;
  for (const TextRun& run : runs) {
    size_t i = 0;
    const std::string& s = run.text;
    while (i < s.size()) {
      if (s[i] == '\n' || s[i] == '\r') {
        if (s[i] == '\n') newline = true;
        ++i;
        continue;
      }
      const bool space = s[i] == ' ';
      size_t j = i;
      while (j < s.size() && s[j] != '\n' && s[j] != '\r' && (s[j] == ' ') == space) ++j;
      out.push_back({s.substr(i, j - i), run.color, newline, space});
      newline = false;
      i = j;
    }
  }
  return out;
}

// Measures the pieces, fills lines greedily and reports whether the result fits. The layout is
// complete even on false, which BestLayout relies on for its last resort.
bool TextRenderer::LayoutAt(Fonts& fonts, const std::vector<Piece>& pieces, int size, bool bold, bool wrap, float box_w,
                            float box_h, Layout* out) {
  TTF_Font* font = fonts.At(size, bold);
  out->size = size;
  out->bold = bold;
  out->widths.assign(pieces.size(), 0);
  for (size_t i = 0; i < pieces.size(); ++i) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, pieces[i].text.c_str(), &w, &h);
    out->widths[i] = w;
  }
  out->lines.assign(1, Line{});
  for (size_t i = 0; i < pieces.size(); ++i) {
    Line* line = &out->lines.back();
    const bool empty = line->pieces.empty();
    // A word moves down when it would overflow a line that already holds something. One wider than
    // the box stays alone on its line and makes the fit fail by width.
    if (pieces[i].newline || (wrap && !empty && !pieces[i].space && box_w > 0 && line->width + out->widths[i] > box_w)) {
      out->lines.push_back(Line{});
      // push_back may move the lines in memory, so the pointer is taken again.
      line = &out->lines.back();
    }
    // Spaces at a wrap vanish, while those right after a written newline stay as indentation.
    if (pieces[i].space && line->pieces.empty() && !pieces[i].newline && out->lines.size() > 1) continue;  // wrapped
    line->pieces.push_back(i);
    line->width += out->widths[i];
  }
  out->width = 0;
  for (Line& line : out->lines) {
    while (!line.pieces.empty() && pieces[line.pieces.back()].space) {  // trailing spaces take no room
      line.width -= out->widths[line.pieces.back()];
      line.pieces.pop_back();
    }
    out->width = std::max(out->width, line.width);
  }
  out->line_skip = TTF_FontLineSkip(font);
  // The glyphs' own height: the em of every line, not the font's padding above and below.
  out->height = int(out->lines.size() - 1) * out->line_skip + size;
  // A box side of zero or less sets no limit, and half a pixel over is let pass.
  out->fits = (box_w <= 0 || out->width <= box_w + 0.5f) && (box_h <= 0 || out->height <= box_h + 0.5f);
  return out->fits;
}

TextRenderer::Layout TextRenderer::BestLayout(Fonts& fonts, const std::string& text, platform::Color color, float size,
                                              float box_w, float box_h, float scale) {
  const std::vector<Piece> pieces = Split(ParseMarkup(text, color));
  Layout layout;
  // The lines hold indices into the pieces, so the layout carries the pieces along for Render.
  layout.pieces = pieces;
  const int least = std::max(4, int(std::lround(kMinSize * scale)));
  const int start = std::max(least, int(std::lround(size)));
  // Settled by the starting size, so shrinking to fit does not switch the weight.
  const bool bold = start >= kBoldFrom * scale;
  // First on the lines as written, giving up at most a quarter of the size and never going below
  // what reads; then wrapped (and only then smaller, if it must).
  const int unwrapped_least = std::max({least, int(start * 0.75f), std::min(start, kReadable)});
  // Sizes above 24 shrink by five per cent, rounded down, and smaller ones by one: 39, 37, 35, 33.
  // This saves measuring at sizes that hardly differ.
  for (int s = start; s >= unwrapped_least; s = s > 24 ? int(s * 0.95f) : s - 1)
    if (LayoutAt(fonts, pieces, s, bold, false, box_w, box_h, &layout)) return layout;
  for (int s = start; s >= least; s = s > 24 ? int(s * 0.95f) : s - 1)
    if (LayoutAt(fonts, pieces, s, bold, true, box_w, box_h, &layout)) return layout;
  // Nothing fitted, so the least size is returned wrapped, with fits false. Steps of five per cent
  // can jump over a least size above 24, hence the explicit call.
  LayoutAt(fonts, pieces, least, bold, true, box_w, box_h, &layout);
  return layout;
}

TextFit TextRenderer::Fit(const std::string& text, float size, float box_w, float box_h, float scale) {
  const std::string key = Key(text, size, box_w, box_h, scale);
  if (auto it = fits_.find(key); it != fits_.end()) return it->second;
  bool lacking = false;
  const Layout l = BestLayout(FontsFor(text, &lacking), text, platform::Color::White(), size, box_w, box_h, scale);
  const TextFit fit{l.size, int(l.lines.size()), l.width, l.height, l.fits};
  // A plain bound on memory: past 4096 entries the measures are thrown away and made again as
  // needed.
  if (fits_.size() > 4096) fits_.clear();
  // A measure made without all the glyphs may be wrong for the whole faces, so it is not kept.
  if (!lacking) fits_[key] = fit;
  return fit;
}

// Draws into a new surface that the caller must free. It touches neither the caches nor the SDL
// renderer, just the faces passed in, so two threads may use it with separate Fonts.
TextRenderer::Rendered TextRenderer::Render(Fonts& fonts, const std::string& text, platform::Color color, float size,
                                            float box_w, float box_h, int align, float scale) {
  Rendered out;
  // The base colour is made opaque: the caller's alpha does not go into the pixels.
  const Layout l = BestLayout(fonts, text, {color.r, color.g, color.b, 255}, size, box_w, box_h, scale);
  out.fit = {l.size, int(l.lines.size()), l.width, l.height, l.fits};
  if (l.width <= 0) {
    // A size above zero tells Get that this text is done, although there is no picture.
    out.fit.size = std::max(1, l.size);
    return out;
  }
  TTF_Font* font = fonts.At(l.size, l.bold);
  const int shadow = std::max(1, l.size / 14);
  const int font_h = TTF_FontHeight(font);
  // The last line takes the font's full height, not just its em, so descenders are not cut off.
  // Two lines of size 28 with a skip of 30 and a font height of 32 need 30 + 32 + 2 = 64 rows,
  // shadow included.
  const int w = l.width + shadow, h = int(l.lines.size() - 1) * l.line_skip + font_h + shadow;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return out;
  SDL_FillRect(canvas, nullptr, 0);
  // Two passes over the whole text keep the shadow of one piece from falling on the letters of
  // another.
  for (int pass = 0; pass < 2; ++pass) {  // a soft shadow, then the text
    for (size_t li = 0; li < l.lines.size(); ++li) {
      const Line& line = l.lines[li];
      int x = align < 0 ? 0 : align > 0 ? l.width - line.width : (l.width - line.width) / 2;
      const int y = int(li) * l.line_skip;
      for (size_t pi : line.pieces) {
        const Piece& p = l.pieces[pi];
        if (!p.space) {
          SDL_Surface* g = TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
          if (g) {
            if (pass == 0) Over(g, canvas, x + shadow, y + shadow, SDL_Color{0, 0, 0, 255}, 0.55f);
            else Over(g, canvas, x, y, SDL_Color{p.color.r, p.color.g, p.color.b, 255}, p.color.a / 255.0f);
            SDL_FreeSurface(g);
          }
        }
        // Spaces draw nothing but still advance, by the same widths the layout measured.
        x += l.widths[pi];
      }
    }
  }
  out.surface = canvas;
  out.w = w;
  out.h = h;
  return out;
}

void TextRenderer::RenderAhead(const std::vector<Request>& requests) {
  if (!ahead_fonts_.regular || !ahead_fonts_.bold) return;
  for (const Request& r : requests) {
    if (r.text.empty() || r.size <= 0) continue;
    if (cut_ && !Covers(ahead_fonts_.regular, r.text)) continue;  // for the whole faces, on the renderer's thread
    const std::string key = CacheKey(r.text, r.color, r.size, r.box_w, r.box_h, r.align, r.scale);
    {
      // The lock covers just the map, not the drawing, so Get on the other thread does not wait
      // for a whole rendering.
      std::lock_guard<std::mutex> lock(ahead_mutex_);
      if (ahead_.count(key)) continue;
    }
    Rendered made = Render(ahead_fonts_, r.text, r.color, r.size, r.box_w, r.box_h, r.align, r.scale);
    std::lock_guard<std::mutex> lock(ahead_mutex_);
    Ahead& a = ahead_[key];
    // Another call may have stored the same key while this one was drawing; its surface is
    // released before being replaced.
    if (a.rendered.surface) SDL_FreeSurface(a.rendered.surface);
    a.rendered = made;
  }
}

size_t TextRenderer::ready_ahead() {
  std::lock_guard<std::mutex> lock(ahead_mutex_);
  return ahead_.size();
}

// The reference points into the cache, so it must not be kept past EndFrame or PollWholeFonts,
// which may erase the entry. Empty text gives an entry without a texture.
const TextRenderer::Drawn& TextRenderer::Get(const std::string& text, platform::Color color, float size, float box_w,
                                              float box_h, int align, float scale) {
  const std::string key = CacheKey(text, color, size, box_w, box_h, align, scale);
  Entry& e = cache_[key];
  e.last_used = frame_;
  // A size other than zero marks an entry already rendered, even one that yielded no texture, so a
  // failure is not repeated every frame.
  if (e.drawn.fit.size != 0 || text.empty()) return e.drawn;

  Rendered made;
  bool ready = false;
  {
    std::lock_guard<std::mutex> lock(ahead_mutex_);
    if (auto it = ahead_.find(key); it != ahead_.end()) {
      // The surface changes owner here: erasing the entry does not free it, and it is released
      // below once the texture exists.
      made = it->second.rendered;
      ahead_.erase(it);
      ready = true;
    }
  }
  if (!ready) made = Render(FontsFor(text, &e.lacking), text, color, size, box_w, box_h, align, scale);
  e.drawn.fit = made.fit;
  if (!made.surface) return e.drawn;
  // Textures are made here, not in RenderAhead, because SDL's renderer must be used from its own
  // thread.
  e.drawn.texture = SDL_CreateTextureFromSurface(renderer_, made.surface);
  SDL_FreeSurface(made.surface);
  if (e.drawn.texture) SDL_SetTextureBlendMode(e.drawn.texture, SDL_BLENDMODE_BLEND);
  e.drawn.w = made.w;
  e.drawn.h = made.h;
  return e.drawn;
}

// Call once a frame, since ages are counted in these calls. Sweeps come every 120 frames: a text
// last used in frame 10 survives frame 240 at age 230 and goes in frame 360 at age 350.
void TextRenderer::EndFrame() {
  ++frame_;
  if (frame_ % 120 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.last_used > 300) {
      if (it->second.drawn.texture) SDL_DestroyTexture(it->second.drawn.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  // What was rendered ahead and never asked for within ten seconds is not going to be.
  std::lock_guard<std::mutex> lock(ahead_mutex_);
  for (auto it = ahead_.begin(); it != ahead_.end();) {
    // RenderAhead leaves since at zero, and the first sweep to find the entry stamps it. Stamped
    // in frame 120, it is exactly 600 old in frame 720 and stays, then goes in frame 840.
    if (it->second.since == 0) it->second.since = frame_;
    if (frame_ - it->second.since > 600) {
      if (it->second.rendered.surface) SDL_FreeSurface(it->second.rendered.surface);
      it = ahead_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace bombard::frontend
