// The main of every test program: GoogleTest's, with each test started on the tests' own
// clock, so that no test sees the machine's date.
#include "harness/TestClock.h"

#include <gtest/gtest.h>

namespace {

class TestClockListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { harness::startTestClock(); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestClockListener);
    return RUN_ALL_TESTS();
}
