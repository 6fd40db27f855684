#pragma once
// The scheduler's record of one running routine.
#include "platform/engine/engine_core.h"

namespace tivrel {

struct Engine::RoutineRecord {
  unsigned long long id = 0;
  Component* owner = nullptr;
  Routine::Handle root;
  detail::RoutineState state;
  double deadline = 0;
  long long frame = 0;      // frame in which it last suspended
  std::uint64_t epoch = 0;  // routine step in which it last suspended
  bool running = false;
  bool ended = false;
};

}  // namespace tivrel
