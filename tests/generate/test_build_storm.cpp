#include <gtest/gtest.h>

#include "generate/storm_run.h"

namespace chicago {
namespace {

TEST(BuildStorm, SummarySentenceEchoesPAndTAsTyped)
{
    EXPECT_EQ(SummarySentence("2", "120", 37.6, "."), "重现期2年，降雨历时120分钟，累计雨量为37.6000毫米.");
    EXPECT_EQ(SummarySentence(" 2 ", "120.4", 1234.56789, ","),
              "重现期 2 年，降雨历时120.4分钟，累计雨量为1234,5679毫米.");
}

}  // namespace
}  // namespace chicago
