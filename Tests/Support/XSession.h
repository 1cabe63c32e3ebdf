#pragma once

// A private or shared X server (Xvfb) for tests that run the game in a real
// window, and the game window's screen as a player sees it: pointer and key
// input sent with xdotool, pixels read back with ImageMagick's import.

#include <array>
#include <chrono>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace test
{
class VirtualDisplay
{
public:
    // own: a server of its own even when test.sh shares one, for a run
    // whose input and screen no other game window may cover.
    explicit VirtualDisplay(bool own = false);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when there is no X server.
    const std::string& Display() const { return mDisplay; }

private:
    pid_t mPid = -1;
    std::string mDisplay;
};

// Whether xdotool and ImageMagick's import are installed.
bool HasXTools();

// One picture of the 1024 x 768 canvas, as RGB bytes row by row.
struct CanvasPicture
{
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    std::vector<unsigned char> rgb;

    bool Empty() const { return rgb.size() != static_cast<size_t>(kWidth * kHeight * 3); }
    // The mean colour of a rectangle (clipped to the canvas); -1s when the
    // picture is empty or the rectangle lies outside.
    std::array<int, 3> Mean(int x, int y, int width, int height) const;
};

class GameScreen
{
public:
    explicit GameScreen(std::string display) : mDisplay(std::move(display)) {}

    // Finds the window and its canvas; false while there is none.
    bool Find();
    // A press and release at a canvas point. The window is looked up anew
    // for each point: it may change to full screen and back.
    void Click(int x, int y);
    // Keys as xdotool names them ("BackSpace", "alt+Return"), and typed text.
    void Key(const std::string& keys);
    void Type(const std::string& text);
    // The colour shown at a canvas point: r, g, b; -1s when unreadable.
    std::array<int, 3> Pixel(int x, int y);
    // A press at one canvas point, the pointer moved to another in small
    // steps with the button held, and the release there: a drag.
    void Drag(int fromX, int fromY, int toX, int toY);
    // The whole canvas at once, scaled back to 1024 x 768: for comparing
    // many regions of one moment; empty when unreadable.
    CanvasPicture Canvas();
    // The whole screen as a PNG file.
    void Shot(const std::string& path);
    // The window's size on screen.
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Polls until test accepts what the screen shows or the time is up.
    template <class Test>
    bool WaitFor(Test test, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do
        {
            if (test(*this))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

private:
    std::pair<int, int> ToScreen(int x, int y) const;
    std::string Output(const std::string& command) const;

    std::string mDisplay;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    double mScale = 1.0;
};
}

namespace test
{
// Starts a game program with arguments, its home and runtime folder at home,
// its per-user data under dataHome and its stderr in errorsPath; on display,
// or on SDL's offscreen driver when display is empty. Leak checks are off:
// the test judges the game by what it shows.
pid_t StartGameProcess(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& home, const std::string& dataHome, const std::string& errorsPath,
                       const std::string& display);
}
