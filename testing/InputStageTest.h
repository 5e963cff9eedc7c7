#pragma once
// GoogleTest fixture for input code: the stage fixture, with the host-input driver at hand.

#include "testing/StageTest.h"
#include "testing/TouchDriver.h"

namespace testing_support {

class InputStageTest : public StageTest {};

}  // namespace testing_support
