// The pure C++ runtime pieces: the runtime error and the program-wide Rnd.
#include <gtest/gtest.h>

#include <vector>

#include "platform/forms/Rnd.h"
#include "platform/forms/RuntimeError.h"

using namespace forms;

TEST(RuntimeErrorTest, NumbersCarryTheirStandardDescriptions) {
    const struct {
        int number;
        const char* description;
    } cases[] = {{kErrTypeMismatch, "类型不匹配"}, {kErrOverflow, "溢出"}, {kErrInvalidPicture, "无效图片"},
                 {kErrFileNotFound, "文件未找到"}, {12345, "应用程序定义的错误或对象定义的错误"}};
    for (const auto& c : cases) {
        try {
            Raise(c.number);
            ADD_FAILURE() << "Raise returned";
        } catch (const std::exception& caught) {  // handlers may catch it as any standard exception
            const auto* e = dynamic_cast<const RuntimeError*>(&caught);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->number(), c.number);
            EXPECT_EQ(e->description(), c.description);
            EXPECT_STREQ(caught.what(), c.description);
        }
    }
}

TEST(RndTest, SameSequenceEveryStartInUnitInterval) {
    ResetRnd();
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) first.push_back(Rnd());
    ResetRnd();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Rnd(), first[static_cast<size_t>(i)]) << "draw " << i;
    double sum = 0;
    for (float v : first) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / first.size(), 0.5, 0.05);
}

// Every one of the 2^24 values comes once before the sequence repeats, so no short cycle can trap
// a filter that draws many numbers.
TEST(RndTest, FullPeriodOverAllValues) {
    ResetRnd();
    constexpr std::uint32_t kPeriod = 1u << 24;
    std::vector<bool> seen(kPeriod);
    for (std::uint32_t i = 0; i < kPeriod; ++i) {
        const auto k = static_cast<std::uint32_t>(Rnd() * 16777216.0f);
        ASSERT_LT(k, kPeriod);
        ASSERT_FALSE(seen[k]) << "value " << k << " repeated after " << i << " draws";
        seen[k] = true;
    }
    ResetRnd();
}
