/*
 * Turns the callbacks of a widget or board into lines of text of the form "name event" and appends
 * them to a log that the test owns. Recorded wraps a widget or board class, installs a probe as
 * its listener, and sends the mouse hooks, which arrive as virtual calls on the widget itself,
 * through the same probe. The probe holds the answer for most of these calls, so a test can make
 * one widget fail while the rest go on succeeding. The log is kept by reference and written to
 * even from destructors, so it must outlive the widgets that use it.
 */
#pragma once

// Widgets and boards that write every notification they receive into one
// shared log, so tests can compare the order of events across widgets.

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"

#include <functional>
#include <string>
#include <vector>

namespace widget::test
{
using EventLog = std::vector<std::string>;

class Probe : public WidgetListener
{
public:
    Probe(std::string name, EventLog& log) : mName(std::move(name)), mLog(log) {}

    // Logs the event, then runs the test's reaction to it.
    void Note(const std::string& event)
    {
        // The entry is written before the reaction runs, so events that the reaction sets off come
        // after it in the log.
        mLog.push_back(mName + " " + event);
        // Calling an empty std::function throws, and tests that need no reaction leave it empty.
        if (mOnEvent)
            mOnEvent(event);
    }

    LWResultEnum Update(float) override { return Noted("update"); }
    LWResultEnum OnPreDraw(render::Graphics*, layer::Layer*) override { return Noted("predraw"); }
    LWResultEnum OnPostDraw(render::Graphics*, layer::Layer*) override { return Noted("postdraw"); }
    LWResultEnum OnAttachedToBoard() override { return Noted("board+"); }
    LWResultEnum OnDetachedFromBoard() override { return Noted("board-"); }
    LWResultEnum OnAttachedToManager() override { return Noted("manager+"); }
    LWResultEnum OnDetachedFromManager() override { return Noted("manager-"); }
    LWResultEnum OnFocusChanged(bool on) override { return Noted(on ? "focus+" : "focus-"); }
    LWResultEnum OnFocusWithinChanged(bool on) override { return Noted(on ? "within+" : "within-"); }
    LWResultEnum OnDisabledChanged(bool on) override { return Noted(on ? "disabled+" : "disabled-"); }
    LWResultEnum OnKeyDown(int key) override { return Noted("key down " + std::to_string(key)); }
    LWResultEnum OnKeyUp(int key) override { return Noted("key up " + std::to_string(key)); }
    // The character is logged as its number, since the log holds narrow strings: L'a' gives "char
    // 97".
    LWResultEnum OnChar(wchar_t c) override { return Noted("char " + std::to_string(static_cast<int>(c))); }
    LWResultEnum OnCapturedMouseDown(CaptureInfo& capture, const math::Point3& point, int button) override
    {
        // The four captured-mouse hooks log and then hand over to the base listener, so its
        // capture handling still takes place. Its answer is returned, and mResult is not consulted
        // here.
        Note("captured down " + Where(point));
        return WidgetListener::OnCapturedMouseDown(capture, point, button);
    }
    LWResultEnum OnCapturedMouseUp(CaptureInfo& capture, const math::Point3& point, int button) override
    {
        Note("captured up " + Where(point));
        return WidgetListener::OnCapturedMouseUp(capture, point, button);
    }
    LWResultEnum OnCapturedMouseDrag(CaptureInfo& capture, const math::Point3& point) override
    {
        Note("captured drag " + Where(point));
        return WidgetListener::OnCapturedMouseDrag(capture, point);
    }
    LWResultEnum OnCapturedMouseMove(CaptureInfo& capture, const math::Point3& point) override
    {
        Note("captured move " + Where(point));
        return WidgetListener::OnCapturedMouseMove(capture, point);
    }

    static std::string Where(const math::Point3& p)
    {
        // The casts cut off the fraction towards zero, which keeps expected strings short:
        // (-170.0, 5.9) gives "-170,5".
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

    // The answer of every notification (and of the recorded mouse hooks).
    LWResultEnum mResult = LWResultEnum::Ok;
    // Receives the event text without the widget's name, for example "focus+".
    std::function<void(const std::string&)> mOnEvent;

private:
    LWResultEnum Noted(const std::string& event)
    {
        // mResult is read after the reaction has run, so a reaction can still change the answer to
        // the event it is reacting to.
        Note(event);
        return mResult;
    }

    std::string mName;
    EventLog& mLog;
};

// A widget over a hit rectangle of its own, with the widget-level routing.
class HitWidget : public Widget, public WidgetHitTestListener
{
public:
    HitWidget(float x, float y, float width, float height) : WidgetHitTestListener(this)
    {
        auto* rect = new layer::RectHitLayer(x, y, width, height);
        rect->SetListener(this);
        SetLayer(rect, true, false);
    }
};

// Records the widget-level mouse events and its own deletion under `name`.
template <class Base>
class Recorded : public Base
{
public:
    template <class... Args>
    Recorded(const std::string& name, EventLog& log, Args... args) : Base(args...), mProbe(name, log)
    {
        // The probe is a member and is constructed after Base, so it can be installed no earlier
        // than here. Nothing that Base's constructor does is logged.
        this->SetListener(&mProbe, false);
    }
    // A derived destructor body runs before members and bases are destroyed, so the probe can
    // still write. The line therefore marks the start of the destruction, not its end.
    ~Recorded() override { mProbe.Note("deleted"); }

    LWResultEnum OnWidgetMouseDown(const math::Point3& p, int button) override
    {
        // A press of button 3 at (1, 2) gives "down 1,2 3", to which the probe adds the name in
        // front.
        return Noted("down " + Probe::Where(p) + " " + std::to_string(button));
    }
    LWResultEnum OnWidgetMouseUp(const math::Point3& p, int button) override
    {
        return Noted("up " + Probe::Where(p) + " " + std::to_string(button));
    }
    LWResultEnum OnWidgetMouseMove(const math::Point3& p) override { return Noted("move " + Probe::Where(p)); }
    LWResultEnum OnWidgetMouseDrag(const math::Point3& p) override { return Noted("drag " + Probe::Where(p)); }
    LWResultEnum OnWidgetMouseWheel(const math::Point3& p, int delta) override
    {
        // The wheel entry carries the delta alone; the point is left out.
        return Noted("wheel " + std::to_string(delta));
    }

    // Public, so that tests can set the answer or a reaction for one widget, as in
    // a.mProbe.mResult.
    Probe mProbe;

private:
    // Probe's own Noted is private, so the same two steps are done here through its public
    // members.
    LWResultEnum Noted(const std::string& event)
    {
        mProbe.Note(event);
        return mProbe.mResult;
    }
};

using TestWidget = Recorded<HitWidget>;

// A board of the given rectangle that notes its activation too.
class RectBoard : public BaseBoard
{
public:
    RectBoard(float x, float y, float width, float height) { SetHitRect(x, y, width, height); }
    LWResultEnum Activate() override { return Noted("activate"); }
    LWResultEnum Deactivate() override { return Noted("deactivate"); }

private:
    LWResultEnum Noted(const char* event)
    {
        // The cast relies on the listener being a Probe, which holds once Recorded has installed
        // one. A bare RectBoard can be constructed and inspected, but must not be activated.
        static_cast<Probe*>(GetListener())->Note(event);
        return LWResultEnum::Ok;
    }
};

using TestBoard = Recorded<RectBoard>;
}
