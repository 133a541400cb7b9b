// Work off the main loop: its results are read only after done(), and an owner that goes away
// mid-work neither waits for it nor is written to by it.
#include "platform/background_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace deuce {
namespace {

TEST(Background_Task, ResultsAreReadAfterDoneAndAnAbandonedTaskEndsOnItsOwn) {
    Background_Task idle;
    EXPECT_TRUE(idle.done()) << "nothing started";

    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<int> result = std::make_shared<int>(0);
    Background_Task task;
    task.start([release, result] {
        while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *result = 42;
    });
    EXPECT_FALSE(task.done());
    release->store(true);
    while (!task.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(*result, 42);

    // Its owner goes first: the work still ends, on what it holds itself.
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    {
        Background_Task abandoned;
        abandoned.start([finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished->store(true);
        });
    }
    for (int i = 0; i < 2000 && !finished->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(finished->load());
}

}  // namespace
}  // namespace deuce
