// LineFixture: one of the driver programs installed, with a new task state made
// current by HINIT, for the tests of the line functions in both programs.
#pragma once

#include "ai_fixture.h"

class LineFixture : public AiFixture, public ::testing::WithParamInterface<const DriverImage*> {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        install(GetParam()->name());
        ts_ = new_task_state();
        call_ai(48, words({2, ts_}));   // HINIT
    }
    uint16_t ts_ = 0;
};
