#pragma once
// The engine's component model for game code: objects, components and their hooks, scenes,
// routines, tasks and clocks. One implementation for every platform, in platform/engine/.
#include "platform/engine/engine_core.h"
#include "platform/engine/object.h"
#include "platform/routine.h"
#include "platform/task.h"
#include "platform/time.h"
