/*
 * Builds SDL events by hand and queues them, so that code under test receives them through its
 * usual event polling. Each function starts from a zeroed event, sets the fields for its kind and
 * addresses the window by its id. Nothing happens until the queue is read, and SDL's own mouse and
 * keyboard state, as SDL_GetMouseState reports it, does not change.
 */
#include "Tests/Support/SdlEvents.h"

#include <cstring>

namespace test
{
void PushMotion(SDL_Window* window, int x, int y)
{
    SDL_Event e = {};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void PushButton(SDL_Window* window, Uint8 button, bool down, int x, int y, Uint8 clicks)
{
    SDL_Event e = {};
    e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushWheel(SDL_Window* window, int notches, int x, int y)
{
    SDL_Event e = {};
    e.wheel.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(window);
    e.wheel.y = notches;
    e.wheel.preciseY = static_cast<float>(notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    SDL_PushEvent(&e);
}

void PushKey(SDL_Window* window, SDL_Scancode code, bool down, bool repeat)
{
    SDL_Event e = {};
    e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    // The key code follows from the scancode through SDL's current keyboard layout, so the two
    // agree as they would for a real key.
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

void PushText(SDL_Window* window, const char* utf8)
{
    SDL_Event e = {};
    e.text.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window);
    // Copies at most one byte less than the array holds; the zeroed event supplies the terminator,
    // and longer text is cut.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
}

void PushWindowEvent(SDL_Window* window, Uint8 event)
{
    SDL_Event e = {};
    e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = event;
    SDL_PushEvent(&e);
}
}
