// The window program's own last resort, around the whole application: a
// fault planted in a test build of it ends it with status 1 and one line.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"

namespace {

TEST(WindowProgram, APlantedFaultEndsItWithTheLastResort)
{
    chicago::testing::TChildOptions options;
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"CHICAGO_PLANTED_FAULT", "window-start"}};
    options.timeoutSeconds = 10;
    chicago::testing::TChildRun r = chicago::testing::RunChild(CHICAGO_GUI_PLANTED_PATH, {}, options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "chicago-storm: internal error: a fault planted at window-start\\nover two lines\n");

    options.environment.back().second = "window-start:other";
    r = chicago::testing::RunChild(CHICAGO_GUI_PLANTED_PATH, {}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "chicago-storm: internal error: an exception of an unknown kind\n");
}

}  // namespace
