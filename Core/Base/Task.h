#pragma once

#include "Core/Base/Result.h"

#include <memory>
#include <vector>

namespace base
{
class CriticalSection;

// A node of the update tree. Update runs OnStart once, then the children,
// then OnUpdate. Children added during an update wait in a pending list and
// join at the end of the next children pass; finished childless children
// leave the list there (deleted when they are auto-delete).
class Task
{
public:
    // autoDelete: the parent deletes the task when it removes it.
    // finishWhenChildrenDone: the task finishes itself once nothing is pending
    // and no child that keeps its parent alive is left.
    // keepsParentAlive: while this task is a child its parent does not finish
    // itself. withLock: guard the pending list and the finish decision, so
    // children may be added from other threads.
    Task(bool autoDelete, bool finishWhenChildrenDone, bool keepsParentAlive, bool withLock);
    virtual ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual LWResultEnum OnStart();
    virtual LWResultEnum OnUpdate(float dt);
    // Default: the task is finished at once.
    virtual void OnFinish();

    LWResultEnum Update(float dt);
    // Always true: the child joins at the next update.
    bool AddChild(Task* child);
    // Finishes the subtree, children first.
    void Finish();
    // Pending children do not count.
    bool HasNoChildren() const { return mChildren.empty(); }
    bool HasBlockingChild() const;
    // Deletes every child, pending ones included, and empties both lists.
    void DeleteChildren();

    bool IsFinished() const { return mFinished; }
    bool IsFinishRequested() const { return mFinishRequested; }
    bool IsStarted() const { return mStarted; }
    bool IsAutoDelete() const { return mAutoDelete; }
    bool KeepsParentAlive() const { return mKeepsParentAlive; }
    const std::vector<Task*>& Children() const { return mChildren; }

protected:
    void SetFinished() { mFinished = true; }

private:
    LWResultEnum UpdateChildren(float dt);

    bool mFinishRequested = false;
    bool mFinished = false;
    std::vector<Task*> mChildren;
    std::vector<Task*> mPending;
    bool mFinishWhenChildrenDone;
    bool mAutoDelete;
    bool mKeepsParentAlive;
    bool mStarted = false;
    std::unique_ptr<CriticalSection> mLock;
};
}
