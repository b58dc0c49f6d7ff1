#include "storm/storm_template.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace chicago {
namespace {

TEST(StormTemplate, ReadsDepthsAndIntensities)
{
    struct Case {
        const char* what;
        const char* text;
        std::int64_t first, spacing;
        std::vector<double> minutes;
    };
    const Case cases[] = {
        {"depths of 5-minute rows, spread evenly", "minute,depth_mm\n0,1\n5,2.5\n", 0, 5,
         {0.2, 0.2, 0.2, 0.2, 0.2, 0.5, 0.5, 0.5, 0.5, 0.5}},
        {"mm/min, CR LF, a byte-order mark, blank lines at the end", "\xEF\xBB\xBFminute,intensity_mm_per_min\r\n10,0.5\r\n11,1.5\r\n\r\n\n",
         10, 1, {0.5, 1.5}},
        {"mm/h of 2-minute rows", "minute,intensity_mm_per_h\n0,30\n2,6\n", 0, 2, {0.5, 0.5, 0.1, 0.1}},
        {"the program's own point CSV", "minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm\n0,0.25,15,0.25\n1,1,60,1.25\n",
         0, 1, {0.25, 1}},
        {"one row", "minute,depth_mm\n3,0.7\n", 3, 1, {0.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TStormTemplate t = ParseStormTemplate(c.text, "typical.csv");
        EXPECT_EQ(t.name, "typical.csv");
        EXPECT_EQ(t.firstMinute, c.first);
        EXPECT_EQ(t.spacing, c.spacing);
        EXPECT_EQ(t.minutes, c.minutes);
    }
}

TEST(StormTemplate, ErrorsNameTheFileAndLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"minute,depth_mm\n0,0.2\n1,-0.1\n", "typical.csv: line 3: negative rain -0.1 at minute 1"},
        {"", "typical.csv: line 1: the file is empty; the first line must name the columns: minute,depth_mm"},
        {"minute,depth_mm\n", "typical.csv: no rows of rain below the column names"},
        {"time,depth_mm\n0,1\n",
         "typical.csv: line 1: the first line must name the columns: minute,depth_mm (or intensity_mm_per_min, "
         "intensity_mm_per_h)"},
        {"minute,rain\n0,1\n",
         "typical.csv: line 1: the second column must be depth_mm, intensity_mm_per_min or intensity_mm_per_h, not 'rain'"},
        {"minute,depth_mm\n0,1\n5,1\n7,1\n", "typical.csv: line 4: minute 7 breaks the spacing of 5 minutes"},
        {"minute,depth_mm\n5,1\n5,1\n", "typical.csv: line 3: minute 5 does not follow minute 5"},
        {"minute,depth_mm\n0.5,1\n", "typical.csv: line 2: the minute '0.5' is not a whole number of minutes, 0 or more"},
        {"minute,depth_mm\n0,1,5\n1,x\n", "typical.csv: line 3: 'x' is not a number"},
        {"minute,depth_mm\n0\n", "typical.csv: line 2: a row needs a minute and a value"},
        {"minute,depth_mm\n0,1\n\n1,1\n", "typical.csv: line 3: an empty line inside the table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseStormTemplate(c.text, "typical.csv");
            ADD_FAILURE() << "no error";
        } catch (const EException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

}  // namespace
}  // namespace chicago
