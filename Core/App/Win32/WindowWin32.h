#pragma once

#include "Core/App/ScreenLayout.h"
#include "Core/Base/Result.h"
#include "Core/Base/Task.h"
#include "Platform/Win32/Messages.h"

#include <string>

namespace input
{
class InputWin32;
}

namespace app
{
// The native game window and the task that pumps its messages. Mouse and key
// messages go to the input object; Alt+Enter only raises a request that the
// owner of the task serves (the switch between windowed and full screen).
class WindowWin32 : public base::Task
{
public:
    explicit WindowWin32(input::InputWin32* input);
    ~WindowWin32() override;

    LWResultEnum OnStart() override;
    // Destroys the native window once that was asked for, then takes and
    // dispatches at most one message of this window.
    LWResultEnum OnUpdate(float dt) override;
    // Asks for the native window's destruction; the task is finished when
    // WM_DESTROY arrives.
    void OnFinish() override;
    // Whether a close request (WM_CLOSE) may finish the window.
    virtual bool OnClose();
    virtual void OnActivate();
    virtual void OnDeactivate();
    // After the native window exists.
    virtual void OnCreated();
    virtual int GetWidth() const;
    virtual int GetHeight() const;

    // Creates and shows the native window. When a window of the same class and
    // title runs already (in any process), that one is restored, the
    // application is marked as a second instance and finished, and nothing is
    // created. Fails when the native window cannot be created.
    LWResultEnum Create(const WindowPoint& position, const WindowSize& framedSize, const WindowSize& clientSize,
                        bool windowed, const std::wstring& title);
    LWResultEnum SetWindowedSize(const WindowSize& size);
    LWResultEnum SwitchWindowMode(const WindowSize& size, bool windowed);
    static WindowSize GetFramedSize(const WindowSize& clientSize);
    // Restores the window of the class with this title when one runs (in any
    // process); false when there is none.
    static bool BringBackRunning(const std::wstring& title);

    HWND GetHandle() const { return mHandle; }
    bool IsCreated() const { return mCreated; }
    bool IsDestroyed() const { return mDestroyed; }
    bool IsWindowed() const { return mWindowed; }
    bool IsActive() const { return mActive; }
    bool IsMinimized() const { return mMinimized; }
    bool IsDisabled() const { return mDisabled; }
    bool IsAltDown() const { return mAltDown; }
    bool IsPointerInside() const { return mPointerInside; }
    bool IsSwitchModeRequested() const { return mSwitchModeRequested; }
    // Returns the Alt+Enter request and clears it.
    bool TakeSwitchModeRequest();
    const WindowPoint& GetPosition() const { return mPosition; }
    const WindowSize& GetClientSize() const { return mClientSize; }

    static constexpr const wchar_t* kClassName = L"ApplicationWindow";
    static constexpr UINT_PTR kMouseLeaveTimer = 100;
    // The menu command that destroys the window.
    static constexpr WORD kExitCommand = 105;

private:
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateActiveState();
    void CheckMouseLeave();
    void UpdateCursor();

    HWND mHandle = nullptr;
    std::wstring mTitle;
    std::wstring mClassName;
    HINSTANCE mInstance = nullptr;
    bool mCreated = false;
    bool mApplicationActive = true;
    bool mAltDown = false;
    bool mMinimized = false;
    bool mDisabled = false;
    bool mActive = true;
    bool mWindowed = true;
    WindowPoint mPosition;
    WindowSize mOuterSize{800, 600};
    WindowSize mClientSize{800, 600};
    bool mDestroyRequested = false;
    bool mDestroyed = false;
    bool mSwitchModeRequested = false;
    bool mPointerInside = false;
    input::InputWin32* mInput;
};
}
