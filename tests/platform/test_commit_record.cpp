// The record of a set being put in place is acted on only when it is
// whole: a run killed while it wrote its record had not begun to rename,
// and the next run must not complete a set from a part of one.
#include <string>

#include <gtest/gtest.h>

#include "platform/commit_record.h"
#include "platform/native_file.h"

namespace {

using chicago::native::DecodeCommitRecord;
using chicago::native::EncodeCommitRecord;
using chicago::native::TCommitRecord;

TCommitRecord Sample()
{
    TCommitRecord r;
    r.deciding = "/data/w/.chicago-storm.commit-AbC123";
    r.others = {"/data/exports with spaces/.chicago-storm.commit-XyZ789"};
    // Names keep every byte: spaces, a newline, digits and colons, UTF-8.
    r.entries = {{"/data/w", ".raindata.txt.tmp-q1W2e3", "raindata.txt"},
                 {"/data/exports with spaces", ".s\n1:2.csv.tmp-r4T5y6", "s\n1:2.csv"},
                 {"/data/exports with spaces", ".暴雨.dat.tmp-u7I8o9", "暴雨.dat"}};
    return r;
}

TEST(CommitRecord, AWholeRecordReadsBackAsWritten)
{
    const TCommitRecord r = Sample();
    TCommitRecord back;
    ASSERT_TRUE(DecodeCommitRecord(EncodeCommitRecord(r), back));
    EXPECT_EQ(back.deciding, r.deciding);
    EXPECT_EQ(back.others, r.others);
    ASSERT_EQ(back.entries.size(), r.entries.size());
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        EXPECT_EQ(back.entries[i].folder, r.entries[i].folder);
        EXPECT_EQ(back.entries[i].temporary, r.entries[i].temporary);
        EXPECT_EQ(back.entries[i].target, r.entries[i].target);
    }
}

TEST(CommitRecord, APartOrAChangedByteIsNoRecord)
{
    const std::string whole = EncodeCommitRecord(Sample());
    TCommitRecord back;
    // Cut anywhere, as a write that stopped there leaves it.
    for (std::size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(DecodeCommitRecord(whole.substr(0, n), back)) << n;
    // Any byte changed, or one more at the end.
    for (std::size_t i = 0; i < whole.size(); ++i) {
        std::string changed = whole;
        changed[i] = static_cast<char>(changed[i] ^ 0x20);
        EXPECT_FALSE(DecodeCommitRecord(changed, back)) << i;
    }
    EXPECT_FALSE(DecodeCommitRecord(whole + "\n", back));
    EXPECT_FALSE(DecodeCommitRecord(std::string(whole.size(), '\0'), back));
}

// A sweep removes or completes what it takes for a temporary or a record:
// every name a run makes is taken, and a name one character off (a user's
// own file) is not.
TEST(CommitRecord, OnlyTheNamesARunMakesAreTakenForItsOwn)
{
    using chicago::native::CommitRecordName;
    using chicago::native::IsCommitRecordName;
    using chicago::native::IsTemporaryName;
    using chicago::native::TemporaryName;
    for (int i = 0; i < 200; ++i) {
        const std::string record = CommitRecordName(), temporary = TemporaryName("raindata.txt");
        EXPECT_TRUE(IsCommitRecordName(record)) << record;
        EXPECT_FALSE(IsTemporaryName(record)) << record;
        EXPECT_TRUE(IsTemporaryName(temporary)) << temporary;
        EXPECT_FALSE(IsCommitRecordName(temporary)) << temporary;
    }
    struct TCase {
        const char* name;
        bool record, temporary;
    };
    const TCase cases[] = {
        {".chicago-storm.commit-AbC123", true, false},
        {".chicago-storm.commit-AbC12", false, false},
        {".chicago-storm.commit-AbC1234", false, false},
        {".chicago-storm.commit-AbC1-3", false, false},
        {".chicago-storm.commit-", false, false},
        {".chicago-storm.commi-AbC123", false, false},
        {"chicago-storm.commit-AbC123", false, false},
        {".raindata.txt.tmp-q1W2e3", false, true},
        {".a.tmp-q1W2e3", false, true},
        {".raindata.txt.tmp-q1W2e", false, false},
        {".raindata.txt.tmp-q1W2e34", false, false},
        {".raindata.txt.tmp-q1W_e3", false, false},
        {"raindata.txt.tmp-q1W2e3", false, false},
        {"..tmp-q1W2e3", false, false},
        {".raindata.txt", false, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsCommitRecordName(c.name), c.record) << c.name;
        EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
    }
}

}  // namespace
