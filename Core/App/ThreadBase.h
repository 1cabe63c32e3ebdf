#pragma once

#include "Core/Base/Task.h"

namespace app
{
// A task with a run loop of its own.
class ThreadBase : public base::Task
{
public:
    using base::Task::Task;
};
}
