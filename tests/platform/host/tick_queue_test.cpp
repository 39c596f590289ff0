#include "platform/host/tick_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace vocamire {
namespace {

using std::chrono::milliseconds;

// The level of tick i in the tests' pattern: ordered and irregular, so a lost, doubled or
// reordered tick shows.
uint8_t Level(size_t i) { return static_cast<uint8_t>((i * 7 / 3 + i / 5) & 1); }

std::vector<uint8_t> Pattern(size_t from, size_t count) {
  std::vector<uint8_t> levels(count);
  for (size_t i = 0; i < count; ++i) levels[i] = Level(from + i);
  return levels;
}

TEST(TickQueueTest, KeepsOrderAcrossTheRingsEndAndStopsAtItsSize) {
  TickQueue queue(10);
  EXPECT_EQ(queue.Push(Pattern(0, 7)), 7u);
  std::vector<uint8_t> out(5);
  EXPECT_EQ(queue.TryPop(out), 5u);
  EXPECT_EQ(out, Pattern(0, 5));
  // 2 left; 8 more fit, wrapping round the end of the ring.
  EXPECT_EQ(queue.Push(Pattern(7, 12)), 8u);
  EXPECT_EQ(queue.size(), 10u);
  std::vector<uint8_t> all(12);
  EXPECT_EQ(queue.TryPop(all), 10u);
  all.resize(10);
  EXPECT_EQ(all, Pattern(5, 10));
}

// A producer thread handing over ticks one at a time, as a sampling thread does, and another
// in large blocks that waits for room, as an encoder does: the consumer gets every tick in
// order, a byte at a time.
TEST(TickQueueTest, EveryTickCrossesBetweenThreadsInOrder) {
  constexpr size_t kTicks = 200'000;
  for (bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "blocks, waiting for room" : "one tick at a time");
    TickQueue queue(64);
    std::thread producer([&] {
      if (blocks) {
        for (size_t at = 0; at < kTicks; at += 1000) ASSERT_TRUE(queue.PushAll(Pattern(at, 1000)));
        return;
      }
      for (size_t i = 0; i < kTicks;) {
        const uint8_t level = Level(i);
        if (queue.Push(std::span<const uint8_t>(&level, 1)) == 1) {
          ++i;
        } else {
          std::this_thread::yield();
        }
      }
    });
    std::vector<uint8_t> byte(8);
    for (size_t at = 0; at < kTicks; at += byte.size()) {
      ASSERT_EQ(queue.Pop(byte, std::chrono::seconds(10)), byte.size()) << at;
      ASSERT_EQ(byte, Pattern(at, byte.size())) << at;
    }
    producer.join();
    EXPECT_EQ(queue.size(), 0u);
  }
}

TEST(TickQueueTest, WaitsEndOnTheTimeoutOrWhenClosed) {
  TickQueue queue(16);
  queue.Push(Pattern(0, 3));
  std::vector<uint8_t> out(8, 9);
  // Not all there in time: what there is, and no more.
  EXPECT_EQ(queue.Pop(out, milliseconds(20)), 3u);
  EXPECT_FALSE(queue.WaitFor(1, milliseconds(20)));

  // Closing wakes a producer waiting for room ...
  queue.Push(Pattern(0, 16));
  auto closeSoon = [&] {
    return std::thread([&] {
      std::this_thread::sleep_for(milliseconds(50));
      queue.Close();
    });
  };
  std::thread closer = closeSoon();
  EXPECT_FALSE(queue.PushAll(Pattern(0, 4)));
  closer.join();
  EXPECT_EQ(queue.Push(Pattern(0, 1)), 0u) << "closed: nothing more is queued";
  std::vector<uint8_t> rest(20);
  EXPECT_EQ(queue.Pop(rest, std::chrono::seconds(10)), 16u) << "what was queued is still taken";

  // ... and a consumer waiting with a long timeout.
  queue.Reset();
  EXPECT_EQ(queue.Push(Pattern(0, 2)), 2u);
  closer = closeSoon();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(queue.Pop(rest, std::chrono::seconds(10)), 2u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  closer.join();
}

}  // namespace
}  // namespace vocamire
