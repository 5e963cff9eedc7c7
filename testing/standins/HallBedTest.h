#pragma once
// GoogleTest fixture for the hall protocol client: the engine reset around each test and a fresh
// HallTestbed (bed_) in between. Header-only: it reads the including test's HC_PYTHON and
// HC_SOURCE_DIR.

#include <memory>

#include "hall/core/CoreImpl.h"
#include "testing/EngineTest.h"
#include "testing/standins/HallTestbed.h"

namespace testing_support {

class HallBedTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bed_.reset(new HallTestbed(HC_PYTHON, HC_SOURCE_DIR));
    }
    void TearDown() override {
        bed_.reset();
        EngineTest::TearDown();
    }

    // The account "tester" / "secret99" (user 4242, unique id "U-4242") on the hall stand-in, and the
    // room stand-in seating the same user.
    void addTester() {
        StandinAccount a;
        a.gbName = "tester";
        a.password = "secret99";
        a.userId = 4242;
        a.uniqueId = "U-4242";
        bed_->hall.accounts.push_back(a);
        bed_->room.userId = 4242;
        bed_->room.uniqueId = "U-4242";
    }

    CoreImpl& core() { return *bed_->core; }

    std::unique_ptr<HallTestbed> bed_;
};

}  // namespace testing_support
