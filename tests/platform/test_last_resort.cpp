// The last resort: whatever a run throws becomes status 1 and one line.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/last_resort.h"

namespace chicago {
namespace {

struct TThrown {
    const char* name;
    void (*body)();
    const char* line;
};

TEST(LastResort, EachKindOfExceptionBecomesStatusOneAndOneLine)
{
    const TThrown cases[] = {
        {"standard", [] { throw std::out_of_range("vector::at"); }, "internal error: vector::at"},
        {"own", [] { throw EException("Range check error."); }, "internal error: Range check error."},
        {"two lines", [] { throw std::runtime_error("one\ntwo\tthree"); }, "internal error: one\\ntwo\\tthree"},
        {"no standard kind", [] { throw 42; }, "internal error: an exception of an unknown kind"},
    };
    for (const TThrown& c : cases) {
        std::string told;
        const int status = RunWithLastResort(
            [&]() -> int {
                c.body();
                return 0;
            },
            [&](const std::string& line) { told += line; });
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_EQ(told, c.line) << c.name;
    }
}

TEST(LastResort, ARunThatEndsGivesItsOwnStatusAndSaysNothing)
{
    bool told = false;
    EXPECT_EQ(RunWithLastResort([] { return 2; }, [&](const std::string&) { told = true; }), 2);
    EXPECT_FALSE(told);
}

TEST(LastResort, ATellerThatThrowsStillGivesStatusOne)
{
    EXPECT_EQ(RunWithLastResort([]() -> int { throw std::logic_error("x"); },
                                [](const std::string&) { throw std::runtime_error("no stream"); }),
              1);
}

TEST(LastResort, AFaultPointThrowsOnlyWhereTheHookSaysSo)
{
    FaultPoint("anywhere");  // no hook: nothing happens
    SetFaultHook([](const char* where) {
        if (std::string(where) == "here")
            throw std::logic_error("planted");
    });
    EXPECT_NO_THROW(FaultPoint("elsewhere"));
    EXPECT_THROW(FaultPoint("here"), std::logic_error);
    SetFaultHook(nullptr);
    EXPECT_NO_THROW(FaultPoint("here"));
}

}  // namespace
}  // namespace chicago
