/*
 * Checks how tasks start, update, finish and delete their children by letting each task write its
 * hook calls into a shared journal. A test builds a small tree, runs one update of the root
 * through Step and compares the lines it produced, which pins down the order of the calls as well
 * as their number. A new child waits at first and joins its parent at the end of a children pass,
 * so many tests step once or twice before the part they look at.
 */
#include "Core/Base/Task.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records its hooks into a shared journal; optionally adds a child or fails.
class JournalTask : public base::Task
{
public:
    JournalTask(std::vector<std::string>& journal, std::string name, bool autoDelete = false,
                bool finishWhenChildrenDone = false, bool keepsParentAlive = false)
        : base::Task(autoDelete, finishWhenChildrenDone, keepsParentAlive, true)
        , mJournal(journal)
        , mName(std::move(name))
    {
    }
    // The destructor writes too, so the journal has to outlive the task. As a fixture member it
    // outlives the locals of a test body.
    ~JournalTask() override { mJournal.push_back(mName + ".deleted"); }

    LWResultEnum OnStart() override
    {
        mJournal.push_back(mName + ".start");
        return mStartResult;
    }
    LWResultEnum OnUpdate(float) override
    {
        mJournal.push_back(mName + ".update");
        if (mChildToAdd)
        {
            LinkChild(*mChildToAdd);
            // Cleared so that the child is linked once, not at each update.
            mChildToAdd = nullptr;
        }
        return mUpdateResult;
    }
    void OnFinish() override
    {
        mJournal.push_back(mName + ".finish");
        base::Task::OnFinish();
    }

    base::Task* mChildToAdd = nullptr;
    // Tests set these two results to make a hook fail; the hook is journaled either way.
    LWResultEnum mStartResult = LWResultEnum::Ok;
    LWResultEnum mUpdateResult = LWResultEnum::Ok;

private:
    std::vector<std::string>& mJournal;
    std::string mName;
};

// A task whose own logic ends it, as the window does on its destroy message.
class EndingTask : public JournalTask
{
public:
    using JournalTask::JournalTask;
    // Opens SetFinished to the tests. Unlike Finish, it leaves the children running.
    void End() { SetFinished(); }
};

class TaskTest : public ::testing::Test
{
protected:
    std::vector<std::string> journal;

    std::vector<std::string> Step(base::Task& task)
    {
        // Drops lines left by setup or by Finish calls, so the result shows this update alone.
        // Updates that are expected to fail call Update directly, since Step demands Ok.
        journal.clear();
        EXPECT_EQ(task.Update(0.016f), LWResultEnum::Ok);
        return journal;
    }

    // Owned children: "listed" has joined, "pending" waits; the linked child
    // joins with "listed".
    void AddOwnedListedAndPending(base::Task& root, base::Task& linked)
    {
        root.AddChild(std::make_unique<JournalTask>(journal, "listed", true));
        root.LinkChild(linked);
        // Besides letting the first two children join, this starts the root, so later steps show
        // no "root.start".
        Step(root);
        root.AddChild(std::make_unique<JournalTask>(journal, "pending", true));
    }
};

using Lines = std::vector<std::string>;

TEST_F(TaskTest, StartsOnceThenUpdatesChildrenBeforeItself)
{
    JournalTask root(journal, "root");
    JournalTask a(journal, "a");
    root.LinkChild(a);

    // The first pass finds no joined child. Task a joins at its end and runs from the second step
    // on, ahead of the root's own update.
    EXPECT_EQ(Step(root), (Lines{"root.start", "root.update"}));
    EXPECT_EQ(Step(root), (Lines{"a.start", "a.update", "root.update"}));
    EXPECT_TRUE(a.IsStarted());
}

TEST_F(TaskTest, ChildAddedDuringUpdateRunsFromNextStepAfterOlderChildren)
{
    JournalTask root(journal, "root");
    JournalTask a(journal, "a");
    JournalTask late(journal, "late");
    root.LinkChild(a);
    Step(root);
    root.mChildToAdd = &late;

    // Added by root's own update: joins at the next children pass, not now.
    EXPECT_EQ(Step(root), (Lines{"a.start", "a.update", "root.update"}));
    EXPECT_EQ(Step(root), (Lines{"a.update", "root.update"}));
    // The previous pass let late join behind a, so it now starts and updates within one step.
    EXPECT_EQ(Step(root), (Lines{"a.update", "late.start", "late.update", "root.update"}));
}

TEST_F(TaskTest, FinishedChildWithChildrenStaysAndKeepsUpdating)
{
    JournalTask root(journal, "root");
    EndingTask parent(journal, "parent");
    JournalTask grandchild(journal, "grandchild");
    root.LinkChild(parent);
    parent.LinkChild(grandchild);
    // Two steps are needed: the first lets parent join the root, the second runs parent for the
    // first time and so lets grandchild join parent.
    Step(root);
    Step(root);

    parent.End();
    // Finished but not childless: still listed, still updated.
    EXPECT_EQ(Step(root), (Lines{"grandchild.start", "grandchild.update", "parent.update", "root.update"}));
    EXPECT_EQ(root.ChildCount(), 1u);

    // Its last child leaves in its pass; then it leaves in the same pass.
    grandchild.Finish();
    EXPECT_EQ(Step(root), (Lines{"parent.update", "root.update"}));
    EXPECT_TRUE(root.HasNoChildren());
}

TEST_F(TaskTest, FinishedChildlessTaskNeverStarts)
{
    JournalTask task(journal, "task");
    task.Finish();
    journal.clear();
    // Finished before its first update and without children, the task gets neither a start nor an
    // update.
    EXPECT_EQ(Step(task), Lines{});
    EXPECT_FALSE(task.IsStarted());
}

TEST_F(TaskTest, FinishesWhenLastBlockingChildIsRemovedInTheSameUpdate)
{
    // The flags after the name are auto-delete, finish when the children are done, and keep the
    // parent alive. The root ends by itself once no child with the third flag is left; blocker has
    // it, bystander does not.
    JournalTask root(journal, "root", false, true, false);
    EndingTask blocker(journal, "blocker", false, false, true);
    JournalTask bystander(journal, "bystander", false, false, false);
    root.LinkChild(blocker);
    root.LinkChild(bystander);

    // Pending children hold the finish decision back as well.
    Step(root);
    EXPECT_FALSE(root.IsFinishRequested());
    Step(root);
    EXPECT_FALSE(root.IsFinishRequested());

    blocker.End();
    // One update does it all: the children pass drops blocker and updates bystander, the root
    // updates, and then the finish runs through bystander and the root.
    Lines lines = Step(root);
    EXPECT_TRUE(root.IsFinishRequested());
    EXPECT_TRUE(root.IsFinished());
    // The non-blocking child is finished with its parent.
    EXPECT_EQ(lines, (Lines{"bystander.update", "root.update", "bystander.finish", "root.finish"}));
    // Bystander is finished but still listed, because children are removed during a children pass
    // and this update's pass was already over.
    EXPECT_EQ(root.ChildCount(), 1u);
}

TEST_F(TaskTest, RemovedChildIsDeletedOnlyWhenAutoDelete)
{
    JournalTask root(journal, "root");
    auto ownedTask = std::make_unique<JournalTask>(journal, "owned", true);
    // Ownership moves to the root below, so this pointer is valid only until the step that deletes
    // the task.
    JournalTask* owned = ownedTask.get();
    JournalTask kept(journal, "kept", false);
    root.AddChild(std::move(ownedTask));
    root.LinkChild(kept);
    Step(root);
    Step(root);

    owned->Finish();
    kept.Finish();
    // The other child leaves the list without a line: it is a local of this test and lives on.
    EXPECT_EQ(Step(root), (Lines{"owned.deleted", "root.update"}));
    EXPECT_TRUE(root.HasNoChildren());
}

TEST_F(TaskTest, FirstFailingChildEndsThePass)
{
    JournalTask root(journal, "root");
    JournalTask failing(journal, "failing");
    JournalTask after(journal, "after");
    JournalTask pending(journal, "pending");
    root.LinkChild(failing);
    root.LinkChild(after);
    Step(root);
    failing.mUpdateResult = LWResultEnum::Error;
    // Linked after the step, so it is still waiting when the failing pass runs.
    root.LinkChild(pending);

    journal.clear();
    EXPECT_EQ(root.Update(0.0f), LWResultEnum::Error);
    // Neither after nor the root itself gets an update once failing has returned its error.
    EXPECT_EQ(journal, (Lines{"failing.start", "failing.update"}));
    // Pending children did not join in the failed pass.
    EXPECT_EQ(root.ChildCount(), 2u);
}

TEST_F(TaskTest, FailingStartIsReturnedAndNotRetried)
{
    JournalTask task(journal, "task");
    task.mStartResult = LWResultEnum::Error;
    journal.clear();
    EXPECT_EQ(task.Update(0.0f), LWResultEnum::Error);
    EXPECT_EQ(journal, Lines{"task.start"});
    // A failed start still counts as started, so the next update goes straight on to OnUpdate.
    EXPECT_EQ(Step(task), (Lines{"task.update"}));
}

TEST_F(TaskTest, FinishGoesDepthFirstChildrenBeforeParent)
{
    JournalTask root(journal, "root");
    JournalTask a(journal, "a");
    JournalTask a1(journal, "a1");
    JournalTask b(journal, "b");
    root.LinkChild(a);
    root.LinkChild(b);
    a.LinkChild(a1);
    Step(root);
    Step(root);

    journal.clear();
    root.Finish();
    // OnFinish journals before it calls the base hook, and the children's lines still come first,
    // so Finish deals with the children before it calls the parent's hook.
    EXPECT_EQ(journal, (Lines{"a1.finish", "a.finish", "b.finish", "root.finish"}));
}

// Linked children belong to someone else (the application links its own
// window member): DeleteChildren and the parent's teardown leave them alone.
TEST_F(TaskTest, DeleteChildrenDeletesOwnedChildrenAndUnlinksLinkedOnes)
{
    JournalTask linkedListed(journal, "linkedListed");
    JournalTask linkedPending(journal, "linkedPending");
    // Declared last and therefore destroyed first, so the root goes away while the linked tasks
    // still exist.
    JournalTask root(journal, "root");
    AddOwnedListedAndPending(root, linkedListed);
    root.LinkChild(linkedPending);

    journal.clear();
    root.DeleteChildren();
    EXPECT_EQ(journal, (Lines{"listed.deleted", "pending.deleted"}));
    EXPECT_TRUE(root.HasNoChildren());
    EXPECT_EQ(Step(root), (Lines{"root.update"}));
}

TEST_F(TaskTest, DestroyedTaskDeletesOwnedChildrenOnly)
{
    JournalTask linked(journal, "linked");
    {
        JournalTask root(journal, "root");
        AddOwnedListedAndPending(root, linked);
        journal.clear();
    }
    // The root's line comes first because a derived destructor body runs before the base
    // destructor, which deletes the children. Waiting children go before joined ones here, the
    // reverse of DeleteChildren. The linked task has no line, as it outlives the scope.
    EXPECT_EQ(journal, (Lines{"root.deleted", "pending.deleted", "listed.deleted"}));
}

// A task added the other way than its auto-delete flag says is a mistake of
// the caller: it is logged, and the way of adding decides who deletes it.
TEST_F(TaskTest, AddingAgainstTheAutoDeleteFlagIsLoggedAndTheWayOfAddingDecides)
{
    test::LogCapture::Clear();
    JournalTask root(journal, "root");
    JournalTask linked(journal, "linked", true);
    root.AddChild(std::make_unique<JournalTask>(journal, "owned", false));
    root.LinkChild(linked);
    EXPECT_TRUE(test::LogCapture::Contains(L"Task::AddChild: a task that is not auto-delete was handed over"));
    EXPECT_TRUE(test::LogCapture::Contains(L"Task::LinkChild: an auto-delete task was linked"));

    Step(root);
    root.Finish();
    // Finishing the root finished both children, so this pass removes them. The owned one is
    // deleted although its flag is false, and the linked one is left alone although its flag is
    // true.
    EXPECT_EQ(Step(root), (Lines{"owned.deleted", "root.update"}));
    EXPECT_TRUE(root.HasNoChildren());
}
}
