#pragma once

#include <functional>

// Ending the program "at once" goes through here, so tests can see it happen
// without the test process ending.
namespace AppLifecycle {

void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);

} // namespace AppLifecycle
