/*
 * Runs a game in a real X window and operates it from outside, through shell tools. VirtualDisplay
 * supplies the display name, StartGameProcess launches the program on it, and GameScreen sends
 * input and reads pixels there. GameScreen works in canvas points: Find measures the window and
 * sets the offset and scale, ToScreen applies them, and Output runs the resulting command. Find
 * must therefore have succeeded before a point can be converted, which is why the methods that
 * take points call it first.
 */
#include "Tests/Support/XSession.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test
{
VirtualDisplay::VirtualDisplay(bool own)
{
    // test.sh starts one X server for the whole run; its display is used
    // when given, so parallel tests do not start and stop servers of
    // their own.
    if (const char* shared = getenv("LW_TEST_DISPLAY"); !own && shared && *shared)
    {
        // mPid stays -1 here, so the destructor leaves the shared server running.
        mDisplay = shared;
        return;
    }
    int pipeFds[2];
    // Without Xvfb or a pipe the display name stays empty, which callers read as no X server.
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(pipeFds) != 0)
        return;
    mPid = fork();
    if (mPid == 0)
    {
        close(pipeFds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // The write end of the pipe stays open across execl, and Xvfb reports its display number
        // on this descriptor.
        std::string fd = std::to_string(pipeFds[1]);
        // -noreset: the server otherwise resets when its last client
        // leaves, and drops a game that connects during the reset.
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit ends the child without running the exit handlers it
        // copied from the test process.
        _exit(127);
    }
    // The parent must close its copy of the write end, or read would never see the end of the pipe
    // if the server died.
    close(pipeFds[1]);
    // Xvfb writes the number and its newline separately, and dies when the
    // newline finds the pipe closed: read up to the newline.
    std::string number;
    char c = 0;
    ssize_t length;
    while ((length = read(pipeFds[0], &c, 1)) != 0 && number.size() < 16)
    {
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 || c == '\n')
            break;
        number += c;
    }
    close(pipeFds[0]);
    // The name counts only once the newline has come: "99" and a newline give ":99", while a
    // server that died early leaves the name empty.
    if (c == '\n' && !number.empty())
        mDisplay = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (mPid > 0)
    {
        kill(mPid, SIGTERM);
        // Waits for the server to end, so that no zombie process is left behind.
        waitpid(mPid, nullptr, 0);
    }
}

bool HasXTools() { return access("/usr/bin/xdotool", X_OK) == 0 && access("/usr/bin/import", X_OK) == 0; }

bool GameScreen::Find()
{
    const std::string geometry =
        Output("xdotool search --name 'Mossgate Rampart' getwindowgeometry --shell 2>/dev/null");
    // Picks a number out of the KEY=number lines xdotool prints. A missing key gives -1, so with
    // no window found the size check below fails.
    auto value = [&geometry](const char* key) {
        const size_t at = geometry.find(std::string(key) + "=");
        return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + strlen(key) + 1);
    };
    mX = value("X");
    mY = value("Y");
    mWidth = value("WIDTH");
    mHeight = value("HEIGHT");
    if (mWidth <= 0 || mHeight <= 0)
        return false;
    // The 1024 x 768 canvas, scaled to fit the window and centred in it.
    mScale = std::min(mWidth / 1024.0, mHeight / 768.0);
    // In a 1920 x 1080 window the scale is min(1.875, 1.40625) = 1.40625, the canvas is 1440 wide,
    // and its left edge lies (1920 - 1440) / 2 = 240 pixels into the window.
    mX += static_cast<int>((mWidth - 1024 * mScale) / 2);
    mY += static_cast<int>((mHeight - 768 * mScale) / 2);
    return true;
}

void GameScreen::Click(int x, int y)
{
    (void)Find();
    const auto [sx, sy] = ToScreen(x, y);
    (void)Output("xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " click 1");
}

// No window is named, so the keys go to whichever one has the focus.
void GameScreen::Key(const std::string& keys)
{
    (void)Output("xdotool key --delay 60 " + keys);
}

// The single quotes keep the shell from interpreting spaces or dollar signs; the text itself must
// not contain a single quote.
void GameScreen::Type(const std::string& text)
{
    (void)Output("xdotool type --delay 60 '" + text + "'");
}

std::array<int, 3> GameScreen::Pixel(int x, int y)
{
    (void)Find();
    const auto [sx, sy] = ToScreen(x, y);
    const std::string text = Output("import -display " + mDisplay + " -window root -crop 1x1+" + std::to_string(sx) +
                                    "+" + std::to_string(sy) + " -depth 8 rgb:-");
    if (text.size() < 3)
        return {-1, -1, -1};
    // The casts keep bytes above 127 positive where char is signed: 200 would otherwise come out
    // as -56.
    return {static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[1]),
            static_cast<unsigned char>(text[2])};
}

// The whole drag is a single xdotool command, so the button is held without a break between steps.
// Output returns after the release.
void GameScreen::Drag(int fromX, int fromY, int toX, int toY)
{
    (void)Find();
    const auto [sx, sy] = ToScreen(fromX, fromY);
    std::string command = "xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " mousedown 1";
    // Steps a frame apart, so the game sees the pointer travel while held.
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i)
    {
        // Multiplying before dividing keeps the steps even and puts the last exactly on the
        // target: from 0 to 120 the points are 10, 20 and so on up to 120.
        const auto [x, y] = ToScreen(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
        command += " sleep 0.05 mousemove " + std::to_string(x) + " " + std::to_string(y);
    }
    (void)Output(command + " sleep 0.2 mouseup 1");
}

CanvasPicture GameScreen::Canvas()
{
    CanvasPicture picture;
    if (!Find())
        return picture;
    const auto [sx, sy] = ToScreen(0, 0);
    // Both corners are converted, so the crop matches the canvas as shown, for instance 1440 x
    // 1080 at scale 1.40625. The exclamation mark in the resize makes import return exactly 1024 x
    // 768.
    const auto [ex, ey] = ToScreen(CanvasPicture::kWidth, CanvasPicture::kHeight);
    const std::string text =
        Output("import -display " + mDisplay + " -window root -crop " + std::to_string(ex - sx) + "x" +
               std::to_string(ey - sy) + "+" + std::to_string(sx) + "+" + std::to_string(sy) + " +repage -resize " +
               std::to_string(CanvasPicture::kWidth) + "x" + std::to_string(CanvasPicture::kHeight) +
               "! -depth 8 rgb:-");
    picture.rgb.assign(text.begin(), text.end());
    // Empty() compares the exact byte count, 1024 * 768 * 3 = 2359296, so a partial picture is
    // dropped as well.
    if (picture.Empty())
        picture.rgb.clear();
    return picture;
}

std::array<int, 3> CanvasPicture::Mean(int x, int y, int width, int height) const
{
    // Clipping shrinks the rectangle rather than moving it: x -10 with width 30 covers columns 0
    // to 19, and the mean is taken over those alone.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, kWidth), bottom = std::min(y + height, kHeight);
    if (Empty() || left >= right || top >= bottom)
        return {-1, -1, -1};
    std::array<long, 3> sum{};
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            for (int i = 0; i < 3; ++i)
                sum[i] += rgb[(static_cast<size_t>(row) * kWidth + column) * 3 + i];
    const long count = static_cast<long>(right - left) * (bottom - top);
    return {static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count), static_cast<int>(sum[2] / count)};
}

void GameScreen::Shot(const std::string& path)
{
    (void)Output("import -display " + mDisplay + " -window root '" + path + "'");
}

std::pair<int, int> GameScreen::ToScreen(int x, int y) const
{
    return {mX + static_cast<int>(x * mScale), mY + static_cast<int>(y * mScale)};
}

// Returns what the command wrote to its standard output, or an empty string if it could not be
// started. Bytes are appended by length, so zeros in pixel data survive; the exit status is not
// reported.
std::string GameScreen::Output(const std::string& command) const
{
    std::string output;
    if (FILE* pipe = popen(("DISPLAY=" + mDisplay + " " + command).c_str(), "r"))
    {
        char buffer[4096];
        size_t length;
        while ((length = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, length);
        pclose(pipe);
    }
    return output;
}
}

namespace test
{
// Returns the child's process id, or -1 if fork failed. The caller has to end the child and wait
// for it.
pid_t StartGameProcess(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& home, const std::string& dataHome, const std::string& errorsPath,
                       const std::string& display)
{
    pid_t child = fork();
    if (child == 0)
    {
        int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errors, 2);
        std::string path = program;
        std::vector<char*> argv{path.data()};
        // argv needs writable strings, so the arguments are copied. The copies must not be resized
        // once their pointers are taken.
        std::vector<std::string> copies = arguments;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string homeVar = "HOME=" + home;
        std::string dataVar = "XDG_DATA_HOME=" + dataHome;
        std::string runtimeVar = "XDG_RUNTIME_DIR=" + home;
        std::string displayVar = display.empty() ? "SDL_VIDEODRIVER=offscreen" : "DISPLAY=" + display;
        // This is the child's whole environment; nothing is inherited from the test's own.
        const char* envp[] = {homeVar.c_str(),
                              dataVar.c_str(),
                              runtimeVar.c_str(),
                              displayVar.c_str(),
                              "SDL_AUDIODRIVER=dummy",
                              "ASAN_OPTIONS=detect_leaks=0",
                              nullptr};
        execve(path.c_str(), argv.data(), const_cast<char* const*>(envp));
        // Exit status 127 tells the caller's wait that the program could not be started.
        _exit(127);
    }
    return child;
}
}
