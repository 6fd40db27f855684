#pragma once
// Starting another program with an argument vector, without a shell.
#include <string>
#include <vector>

#include "platform/task.h"

namespace tivrel::appinfo::desktop {

/// Starts argv[0] (searched on PATH) with these arguments; the task completes with its exit
/// status once it ends (waited for on a worker thread), or fails when it cannot be started.
Task<int> launchProgram(const std::vector<std::string>& argv);

}  // namespace tivrel::appinfo::desktop
