#pragma once
// The baseline of the start-up benchmarks: a bare SDL window's first frame with the renderer
// settings of the game's window (its hints, window flags, software renderer and canvas scaling),
// from SDL's start to the frame shown, in milliseconds.
#include <SDL2/SDL.h>

#include <chrono>

#include "frontend/GameWindow.h"

inline double BareWindowFirstFrameMs() {
  const auto t0 = std::chrono::steady_clock::now();
  bombard::frontend::SetRendererHints(false);
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Window* win = SDL_CreateWindow("bare", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  SDL_RenderSetLogicalSize(r, 720, 1280);
  SDL_SetRenderDrawColor(r, 16, 16, 24, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return ms;
}
