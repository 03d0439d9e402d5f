/*
 * Draws a line chart into a canvas in memory and hands its pixels to the PNG writer. The longest
 * run sets the hour axis first, because the mapping from hours to pixels depends on it. Drawing
 * then goes from back to front: background, grid, axes and captions, the runs, and last the
 * legend, which covers what lies under it. A missing font costs the captions but not the picture.
 */
#include "frontend/StagePlot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "frontend/PngOutput.h"
#include "frontend/art/PixelCanvas.h"

namespace bombard::frontend {

namespace {

constexpr int kWidth = 1200, kHeight = 800;
// The plot area inside the margins, 1070 by 630 pixels; axis labels and captions go in the
// margins.
constexpr float kLeft = 90, kRight = 1160, kTop = 90, kBottom = 720;

// A variable that is set but empty counts as unset.
std::string FontPath() {
  const char* d = std::getenv("BOMBARD_FONT_DIR");
  return std::string(d && *d ? d : "/usr/share/fonts/truetype/nanum") + "/NanumGothic.ttf";
}

// Text written onto the canvas through the Korean font; silently skipped when the font is missing,
// so the lines still come out.
class Writer {
 public:
  Writer() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
    owns_ttf_ = true;
    font_ = TTF_OpenFont(FontPath().c_str(), 20);
  }
  ~Writer() {
    if (font_) TTF_CloseFont(font_);
    if (owns_ttf_) TTF_Quit();
  }
  // Draws `text` with its left edge at x (or centred on x), its top at y.
  void Text(PixelCanvas& c, const std::string& text, float x, float y, Rgba colour, bool centre = false) {
    if (!font_ || text.empty()) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    // In this format the bytes of a pixel lie in the order R, G, B, A on every machine, so byte 3
    // below is the alpha.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    const int x0 = int(centre ? x - rgba->w / 2.0f : x), y0 = int(y);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    for (int j = 0; j < rgba->h; ++j)
      for (int i = 0; i < rgba->w; ++i) {
        // The text is rendered white and just its alpha is used, as coverage for the wanted
        // colour. Rows are found by pitch, which may exceed four times the width.
        const uint8_t a = px[j * rgba->pitch + i * 4 + 3];
        if (a) c.Blend(x0 + i, y0 + j, colour, a / 255.0f);
      }
    SDL_FreeSurface(rgba);
  }

 private:
  TTF_Font* font_ = nullptr;
  bool owns_ttf_ = false;
};

// One decimal below ten, so that half-hour ticks read 0.5 and 1.5, and whole hours from there on.
std::string HoursLabel(double h) {
  char b[32];
  std::snprintf(b, sizeof b, h < 10 ? "%.1f" : "%.0f", h);
  return b;
}

}  // namespace

bool WriteStagePlot(const std::vector<PlotLine>& lines, const std::string& title, const std::string& note,
                    const std::string& path, const std::vector<std::string>& stores, std::string* error) {
  // The floor of 0.1 keeps the axis from having zero length, and X from dividing by zero, when
  // there are no points.
  double max_h = 0.1;
  for (const PlotLine& l : lines)
    for (const auto& p : l.points) max_h = std::max(max_h, p.first);
  // A round top for the hours axis.
  const double steps[] = {0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  double tick = steps[0];
  // Takes the smallest step that cuts the axis into ten parts or fewer. For 37 hours, 2 gives 18.5
  // parts and 5 gives 7.4, so the tick is 5 and the axis ends at 40.
  for (double s : steps)
    if (max_h / s <= 10) {
      tick = s;
      break;
    }
  // The small allowance keeps a run that ends on a tick, but for rounding error, from gaining an
  // empty interval.
  const double top_h = std::ceil(max_h / tick - 1e-6) * tick;
  auto X = [&](double h) { return float(kLeft + (kRight - kLeft) * h / top_h); };
  // The stage axis is fixed at 0 to 40 and canvas y grows downwards: stage 0 lies at 720, stage 20
  // at 405 and stage 40 at 90.
  auto Y = [&](double stage) { return float(kBottom - (kBottom - kTop) * stage / 40.0); };

  PixelCanvas c(kWidth, kHeight);
  c.VerticalGradient(0, kHeight, Rgba{250, 250, 252, 255}, Rgba{236, 240, 246, 255});
  Writer w;
  const Rgba ink{40, 44, 52, 255}, grid{205, 210, 220, 255};
  for (int s = 0; s <= 40; s += 5) {
    c.Line(kLeft, Y(s), kRight, Y(s), 1, grid);
    w.Text(c, std::to_string(s), kLeft - 12, Y(s) - 11, ink, true);
  }
  for (double h = 0; h <= top_h + 1e-9; h += tick) {
    c.Line(X(h), kTop, X(h), kBottom, 1, grid);
    w.Text(c, HoursLabel(h), X(h), kBottom + 8, ink, true);
  }
  c.Line(kLeft, kBottom, kRight, kBottom, 2, ink);
  c.Line(kLeft, kTop, kLeft, kBottom, 2, ink);
  w.Text(c, title, kWidth / 2.0f, 18, ink, true);
  if (!note.empty()) w.Text(c, note, kWidth / 2.0f, 48, Rgba{90, 96, 110, 255}, true);
  w.Text(c, "시간 (h)", (kLeft + kRight) / 2, kBottom + 40, ink, true);
  w.Text(c, "보스 첫 클리어", 12, kTop - 40, ink);

  // One colour per profile, in the order they first appear.
  const Rgba palette[] = {{220, 60, 50, 255}, {40, 110, 200, 255}, {40, 160, 90, 255}, {200, 130, 30, 255},
                          {130, 70, 180, 255}};
  std::map<std::string, Rgba> colour;
  std::vector<std::string> order;
  for (const PlotLine& l : lines)
    if (!colour.count(l.profile)) {
      // The colours start over after the fifth, so a sixth profile shares the first one's.
      colour[l.profile] = palette[order.size() % std::size(palette)];
      order.push_back(l.profile);
    }
  // A segment needs two points, so a run with fewer draws nothing, though its profile still gets a
  // legend entry.
  for (const PlotLine& l : lines)
    for (size_t i = 1; i < l.points.size(); ++i)
      c.Line(X(l.points[i - 1].first), Y(l.points[i - 1].second), X(l.points[i].first), Y(l.points[i].second), 2.5f,
             colour[l.profile]);
  // The legend sits in the lower right, on a card of its own: every player climbs fast at first, so
  // the upper left is where the lines crowd.
  const float legend_x = kRight - 170, legend_y = kBottom - 20 - 30 * float(order.size());
  if (!order.empty()) c.RoundRect(legend_x - 10, legend_y - 10, kRight - 10, kBottom - 14, 8, Rgba{255, 255, 255, 235});
  for (size_t i = 0; i < order.size(); ++i) {
    const float y = legend_y + 30 * float(i);
    c.RoundRect(legend_x, y, legend_x + 30, y + 16, 4, WithAlpha(colour[order[i]], 255));
    w.Text(c, order[i], legend_x + 40, y - 3, ink);
  }

  // The surface borrows the canvas's pixels without copying them, so c must outlive it. Freeing
  // the surface leaves the pixels to the canvas.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(c.data()), kWidth, kHeight, 32,
                                                      kWidth * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    *error = "cannot write " + path + ": " + SDL_GetError();
    return false;
  }
  const bool ok = WritePngOutput(s, path, stores, error);
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace bombard::frontend
