/*
 * Drives a tree of tasks one step at a time. Update on a node starts it if needed, passes the step
 * to its children, runs the node's own OnUpdate and then decides whether the node finishes itself;
 * a failure at one of these stages cuts the step short and travels up to the caller. New children
 * enter through Enlist into mPending, and UpdateChildren moves them to mChildren only after the
 * current children have run.
 */
#include "Core/Base/Task.h"

#include "Core/Base/CriticalSection.h"
#include "Core/Base/Log.h"

#include <algorithm>

namespace base
{
Task::Task(bool autoDelete, bool finishWhenChildrenDone, bool keepsParentAlive, bool withLock)
    : mFinishWhenChildrenDone(finishWhenChildrenDone)
    , mAutoDelete(autoDelete)
    , mKeepsParentAlive(keepsParentAlive)
{
    if (withLock)
        mLock = std::make_unique<CriticalSection>();
}

// Defined here because the header only forward-declares CriticalSection, and deleting mLock needs
// the complete type.
Task::~Task() = default;

LWResultEnum Task::OnStart()
{
    return LWResultEnum::Ok;
}

LWResultEnum Task::OnUpdate(float)
{
    return LWResultEnum::Ok;
}

void Task::OnFinish()
{
    mFinished = true;
}

LWResultEnum Task::Update(float dt)
{
    if (mFinished && mChildren.empty())
        return LWResultEnum::Ok;
    if (!mStarted)
    {
        // Set before the call, so a failed OnStart is not repeated by the next Update.
        mStarted = true;
        LWResultEnum started = OnStart();
        if (Failed(started))
            return started;
    }
    LWResultEnum result = UpdateChildren(dt);
    if (Failed(result))
        return result;
    result = OnUpdate(dt);
    if (Failed(result))
        return result;

    // Held across both the test and Finish, so a child added from another thread either blocks the
    // finish as a pending one or arrives after it.
    CriticalSectionLock lock(mLock.get());
    if (!mFinishRequested && mPending.empty() && mFinishWhenChildrenDone && !HasBlockingChild())
        Finish();
    return LWResultEnum::Ok;
}

LWResultEnum Task::UpdateChildren(float dt)
{
    // By index: a child's update may add children to this task, which only
    // touches the pending list.
    for (size_t i = 0; i < mChildren.size(); ++i)
    {
        LWResultEnum result = mChildren[i].Get()->Update(dt);
        if (Failed(result))
            return result;
    }
    {
        CriticalSectionLock lock(mLock.get());
        for (Child& child : mPending)
            mChildren.push_back(std::move(child));
        // Moved-from elements still count as elements, and the finish test in Update needs
        // mPending to be really empty.
        mPending.clear();
    }
    // Erasing an owned child deletes it; a linked one is only unlinked.
    std::erase_if(mChildren, [](const Child& child)
                  { return child.Get()->mFinished && child.Get()->mChildren.empty(); });
    return LWResultEnum::Ok;
}

// The child must not be null: its flag is read before it is enlisted. The wrong flag is only
// logged.
bool Task::AddChild(std::unique_ptr<Task> child)
{
    if (!child->mAutoDelete)
        LW_LOG(L"Task::AddChild: a task that is not auto-delete was handed over; it is deleted when it leaves\n");
    return Enlist(Child(std::move(child)));
}

bool Task::LinkChild(Task& child)
{
    if (child.mAutoDelete)
        LW_LOG(L"Task::LinkChild: an auto-delete task was linked; it stays its owner's and is never deleted here\n");
    return Enlist(Child(&child, false));
}

bool Task::Enlist(Child child)
{
    CriticalSectionLock lock(mLock.get());
    mPending.push_back(std::move(child));
    return true;
}

void Task::Finish()
{
    for (const Child& child : mChildren)
        child.Get()->Finish();
    mFinishRequested = true;
    OnFinish();
}

bool Task::HasBlockingChild() const
{
    return std::any_of(mChildren.begin(), mChildren.end(),
                       [](const Child& child) { return child.Get()->mKeepsParentAlive; });
}

void Task::DeleteChildren()
{
    // Taken out under the lock, deleted outside it: a child's teardown may
    // add to or remove from this task.
    std::vector<Child> leaving;
    std::vector<Child> leavingPending;
    {
        CriticalSectionLock lock(mLock.get());
        leaving.swap(mChildren);
        leavingPending.swap(mPending);
    }
    // Active children go before pending ones; left to the destructors, the order would be the
    // reverse.
    leaving.clear();
    leavingPending.clear();
}
}
