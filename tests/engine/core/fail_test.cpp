/*
 * Checks that the KA_FAIL guards leave the calling function early, with a fallback value where one
 * is given, and log one error per guard however often it fires. Three small functions carry the
 * guards. The fixture gathers error lines in order, so each check by index depends on the calls
 * before it.
 */
#include "engine/core/fail.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LoudFailures : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        _sink = engine::Log::AddSink([this](engine::Log::Level level, std::string_view text) {
            if (level == engine::Log::Level::Error) {
                _errors.emplace_back(text);
            }
        });
    }
    void TearDown() override { engine::Log::RemoveSink(_sink); }
    std::vector<std::string> _errors;

private:
    int _sink = 0;
};

int Half(const int* value) {
    KA_FAIL_NULL_V_MSG(value, -1, "no value to halve");
    return *value / 2;
}

void Count(int* counter, int step) {
    KA_FAIL_NULL_MSG(counter, "no counter");
    KA_FAIL_COND_MSG(step <= 0, "a step of " + std::to_string(step));
    *counter += step;
}

// An index equal to the size is already out of range: for {7, 8}, index 1 gives 8 and index 2
// gives the fallback 0.
int Pick(const std::vector<int>& list, size_t index) {
    KA_FAIL_COND_V_MSG(index >= list.size(), 0, "no item " + std::to_string(index));
    return list[index];
}

TEST_F(LoudFailures, ReturnAndSayWhereOncePerSite) {
    const int four = 4;
    EXPECT_EQ(Half(&four), 2);
    EXPECT_EQ(Half(nullptr), -1);
    EXPECT_EQ(Half(nullptr), -1);
    ASSERT_EQ(_errors.size(), 1u);
    EXPECT_NE(_errors[0].find("fail_test.cpp:"), std::string::npos) << _errors[0];
    EXPECT_NE(_errors[0].find(": Half: no value to halve (value is null)"), std::string::npos) << _errors[0];

    int counter = 0;
    Count(&counter, 2);
    Count(&counter, 0);
    Count(&counter, -1);
    // The null guard comes first in Count, so the valid step of 1 is never looked at.
    Count(nullptr, 1);
    EXPECT_EQ(counter, 2);
    // One line for each of Count's two sites.
    ASSERT_EQ(_errors.size(), 3u);
    EXPECT_NE(_errors[1].find("Count: a step of 0 (step <= 0)"), std::string::npos) << _errors[1];
    EXPECT_NE(_errors[2].find("Count: no counter (counter is null)"), std::string::npos) << _errors[2];

    EXPECT_EQ(Pick({7, 8}, 1), 8);
    EXPECT_EQ(Pick({7, 8}, 2), 0);
    ASSERT_EQ(_errors.size(), 4u);
    EXPECT_NE(_errors[3].find("Pick: no item 2 (index >= list.size())"), std::string::npos) << _errors[3];
}

} // namespace
