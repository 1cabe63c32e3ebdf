#pragma once

#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Result.h"

#include <memory>
#include <vector>

namespace base
{
class CriticalSection;

// A node of the update tree. Update runs OnStart once, then the children,
// then OnUpdate. Children added during an update wait in a pending list and
// join at the end of the next children pass; finished childless children
// leave the list there.
//
// Ownership: a task owns the children handed to it with AddChild (the
// auto-delete ones) and deletes them when they leave, in DeleteChildren and
// with itself. Children attached with LinkChild belong to someone else and
// are only unlinked.
class Task
{
public:
    // autoDelete: the task is handed to its parent with AddChild, and the
    // parent deletes it when it removes it.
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
    // Always true: the child joins at the next update. AddChild takes an
    // auto-delete child into this task's ownership; LinkChild attaches one
    // that is not auto-delete and stays its owner's.
    bool AddChild(std::unique_ptr<Task> child);
    bool LinkChild(Task& child);
    // Finishes the subtree, children first.
    void Finish();
    // Pending children do not count.
    bool HasNoChildren() const { return mChildren.empty(); }
    bool HasBlockingChild() const;
    // Deletes the children this task owns and unlinks the others, pending
    // ones included; both lists are empty afterwards.
    void DeleteChildren();

    bool IsFinished() const { return mFinished; }
    bool IsFinishRequested() const { return mFinishRequested; }
    bool IsStarted() const { return mStarted; }
    bool IsAutoDelete() const { return mAutoDelete; }
    bool KeepsParentAlive() const { return mKeepsParentAlive; }
    size_t ChildCount() const { return mChildren.size(); }

protected:
    void SetFinished() { mFinished = true; }

private:
    using Child = MaybeOwned<Task>;

    LWResultEnum UpdateChildren(float dt);
    bool Enlist(Child child);

    bool mFinishRequested = false;
    bool mFinished = false;
    std::vector<Child> mChildren;
    std::vector<Child> mPending;
    bool mFinishWhenChildrenDone;
    bool mAutoDelete;
    bool mKeepsParentAlive;
    bool mStarted = false;
    std::unique_ptr<CriticalSection> mLock;
};
}
