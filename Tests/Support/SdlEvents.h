#pragma once

// Synthetic SDL input for tests of the window layer and what sits on it:
// each call pushes one event into SDL's queue for the given window.

#include <SDL2/SDL.h>

namespace test
{
void PushMotion(SDL_Window* window, int x, int y);
void PushButton(SDL_Window* window, Uint8 button, bool down, int x, int y, Uint8 clicks = 1);
void PushWheel(SDL_Window* window, int notches, int x, int y);
void PushKey(SDL_Window* window, SDL_Scancode code, bool down, bool repeat = false);
void PushText(SDL_Window* window, const char* utf8);
void PushWindowEvent(SDL_Window* window, Uint8 event);
}
