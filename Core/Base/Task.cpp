#include "Core/Base/Task.h"

#include "Core/Base/CriticalSection.h"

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
        LWResultEnum result = mChildren[i]->Update(dt);
        if (Failed(result))
            return result;
    }
    {
        CriticalSectionLock lock(mLock.get());
        mChildren.insert(mChildren.end(), mPending.begin(), mPending.end());
        mPending.clear();
    }
    for (auto it = mChildren.begin(); it != mChildren.end();)
    {
        Task* child = *it;
        if (!child->mFinished || !child->mChildren.empty())
        {
            ++it;
            continue;
        }
        it = mChildren.erase(it);
        if (child->mAutoDelete)
            delete child;
    }
    return LWResultEnum::Ok;
}

bool Task::AddChild(Task* child)
{
    CriticalSectionLock lock(mLock.get());
    mPending.push_back(child);
    return true;
}

void Task::Finish()
{
    for (Task* child : mChildren)
        child->Finish();
    mFinishRequested = true;
    OnFinish();
}

bool Task::HasBlockingChild() const
{
    return std::any_of(mChildren.begin(), mChildren.end(), [](const Task* child) { return child->mKeepsParentAlive; });
}

void Task::DeleteChildren()
{
    std::vector<Task*> doomed;
    {
        CriticalSectionLock lock(mLock.get());
        doomed.swap(mChildren);
        doomed.insert(doomed.end(), mPending.begin(), mPending.end());
        mPending.clear();
    }
    for (Task* child : doomed)
        delete child;
}
}
