#include "support/user_tasks.h"

// No piece of work yet: the random user does anything.
std::unique_ptr<UserTask> PickTask(QWidget *, QRandomGenerator &)
{
    return nullptr;
}
