#pragma once

// What the grid control's tests share: a new control of 400 × 300 pixels, shown on the offscreen
// platform.

#include <memory>

#include "platform/gridctl/gridcontrol.h"
#include "support/dialogharness.h"

namespace gridtest {

class GridFixture : public dialogharness::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        grid = std::make_unique<gridctl::GridControl>();
        grid->resize(400, 300);
        grid->show();
        dialogharness::ProcessEvents();
    }

    std::unique_ptr<gridctl::GridControl> grid;
};

}  // namespace gridtest
