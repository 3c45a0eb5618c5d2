#include "platform/ready_count.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace setup {
namespace {

// A producer that publishes in pieces while the consumer waits for counts on the way: every
// wait for a count that comes returns true, and the bytes below it were written first.
TEST(ReadyCount, ConsumerSeesEveryPublishedPieceComplete) {
  constexpr uint64_t kSize = 1 << 20, kPiece = 4096;
  std::vector<uint8_t> buffer(kSize, 0);
  ReadyCount ready;
  std::thread producer([&] {
    for (uint64_t at = 0; at < kSize; at += kPiece) {
      for (uint64_t i = at; i < at + kPiece; ++i) buffer[i] = static_cast<uint8_t>(i * 7 + 1);
      ready.Publish(at + kPiece);
    }
    ready.Finish();
  });
  for (uint64_t want = 1000; want <= kSize; want += 77777) {
    ASSERT_TRUE(ready.WaitFor(want));
    EXPECT_EQ(buffer[want - 1], static_cast<uint8_t>((want - 1) * 7 + 1));
  }
  ready.WaitFinished();
  producer.join();
  EXPECT_EQ(ready.Ready(), kSize);
}

// A producer that ends short (a stream that stops early, or a cancelled one) releases a waiting
// consumer with false instead of leaving it waiting for ever.
TEST(ReadyCount, FinishShortOfTheCountReleasesTheWaiter) {
  ReadyCount ready;
  std::thread producer([&] {
    ready.Publish(10);
    while (!ready.Cancelled()) std::this_thread::yield();
    ready.Finish();
  });
  EXPECT_TRUE(ready.WaitFor(10));
  ready.Cancel();
  EXPECT_FALSE(ready.WaitFor(11));
  ready.WaitFinished();
  producer.join();
  EXPECT_TRUE(ready.Cancelled());
  EXPECT_EQ(ready.Ready(), 10u);
  EXPECT_TRUE(ready.WaitFor(0));  // what is ready stays ready after the end
}

}  // namespace
}  // namespace setup
