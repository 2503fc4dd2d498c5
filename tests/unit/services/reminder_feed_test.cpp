// The server push's subscribers: frames reach every open stream, the number of streams is
// bounded, and quitting closes them all.
#include "services/reminder_feed.h"

#include <gtest/gtest.h>

#include "core/reminder_types.h"

namespace yaro {
namespace {

using std::chrono::milliseconds;

TEST(ReminderFeed, EveryOpenStreamGetsEveryFrameInOrder) {
  ReminderFeed feed;
  auto a = feed.subscribe();
  auto b = feed.subscribe();
  EXPECT_EQ(feed.streams(), 2u);
  feed.publish("one");
  feed.publish("two");
  for (auto* s : {&a, &b}) {
    auto frames = (*s)->next(milliseconds(0));
    ASSERT_TRUE(frames);
    EXPECT_EQ(std::vector<std::string>(frames->begin(), frames->end()),
              (std::vector<std::string>{"one", "two"}));
  }
  auto none = a->next(milliseconds(0));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  a->leave();
  EXPECT_EQ(feed.streams(), 1u);
  EXPECT_FALSE(a->next(milliseconds(0)));
}

TEST(ReminderFeed, StreamsAreBoundedAndAPageThatReadsNothingKeepsOnlyTheNewestFrames) {
  ReminderFeed feed;
  std::vector<std::shared_ptr<ReminderFeed::Subscription>> subs;
  for (std::size_t i = 0; i < kMaxEventStreams + 1; ++i) subs.push_back(feed.subscribe());
  EXPECT_EQ(feed.streams(), kMaxEventStreams);
  EXPECT_FALSE(subs[0]->next(milliseconds(0)));  // the oldest gave way
  for (std::size_t i = 0; i < kMaxQueuedFrames + 5; ++i) feed.publish(std::to_string(i));
  auto frames = subs[1]->next(milliseconds(0));
  ASSERT_TRUE(frames);
  ASSERT_EQ(frames->size(), kMaxQueuedFrames);
  EXPECT_EQ(frames->front(), "5");
}

TEST(ReminderFeed, QuittingClosesEveryStreamAndEveryLaterOne) {
  ReminderFeed feed;
  auto a = feed.subscribe();
  feed.closeAll();
  EXPECT_FALSE(a->next(milliseconds(0)));
  EXPECT_FALSE(feed.subscribe()->next(milliseconds(0)));
  EXPECT_EQ(feed.streams(), 0u);
}

TEST(ReminderFeed, FramesAreServerSentEventsWithOneLineOfData) {
  Reminder item;
  item.id = "ab12";
  item.kind = ReminderKind::alarm;
  EXPECT_EQ(
      dueFrame(item, "المنبه يا دابيل! \"7\"\nx"),
      "event: due\ndata: {\"id\":\"ab12\",\"kind\":\"alarm\",\"due\":0,\"say\":\"المنبه يا دابيل! "
      "\\\"7\\\"\\nx\"}\n\n");
  EXPECT_EQ(eventFrame("changed", "{}"), "event: changed\ndata: {}\n\n");
}

}  // namespace
}  // namespace yaro
