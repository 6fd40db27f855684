#pragma once
// A layout marker the scenes may carry; it has no fields and does nothing.
#include "platform/engine.h"

namespace tivrel {

class GenericLayoutAdjuster : public Component {};

}  // namespace tivrel
