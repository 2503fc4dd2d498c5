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
  item.dueMs = 1790000000123;
  EXPECT_EQ(dueFrame(item, "المنبه يا دابيل! \"7\"\nx", true),
            "event: due\ndata: {\"id\":\"ab12\",\"kind\":\"alarm\",\"say\":\"المنبه يا دابيل! "
            "\\\"7\\\"\\nx\",\"ring\":1790000000123,\"sound\":true}\n\n");
  EXPECT_EQ(eventFrame("changed", "{}"), "event: changed\ndata: {}\n\n");
}

std::vector<std::string> drain(ReminderFeed::Subscription& sub) {
  auto frames = sub.next(milliseconds(0));
  if (!frames) return {"closed"};
  return {frames->begin(), frames->end()};
}

DueRing ringOf(const std::string& key) { return {key, key + " loud", key + " quiet"}; }

TEST(ReminderFeed, EachRingSoundsInOneWindowAndShowsInEvery) {
  ReminderFeed feed;
  // Nobody listening: the ring waits, unsounded, for the page that connects.
  feed.ring({ringOf("a@1")});
  auto first = feed.subscribe();
  feed.offer(*first, {ringOf("a@1")});
  EXPECT_EQ(drain(*first), (std::vector<std::string>{"a@1 loud"}));
  // Two windows: the newer one sounds a new ring, the other shows its card.
  auto second = feed.subscribe();
  feed.offer(*second, {ringOf("a@1")});
  EXPECT_EQ(drain(*second), (std::vector<std::string>{"a@1 quiet"}));
  feed.ring({ringOf("b@2")});
  EXPECT_EQ(drain(*first), (std::vector<std::string>{"b@2 quiet"}));
  EXPECT_EQ(drain(*second), (std::vector<std::string>{"b@2 loud"}));
  // A reconnect (a reload, a dropped stream) is offered both again, quietly.
  second->leave();
  auto again = feed.subscribe();
  feed.offer(*again, {ringOf("a@1"), ringOf("b@2")});
  EXPECT_EQ(drain(*again), (std::vector<std::string>{"a@1 quiet", "b@2 quiet"}));
  // A snoozed item's next ring has a new key, so it sounds again.
  feed.ring({ringOf("b@300002")});
  EXPECT_EQ(drain(*again), (std::vector<std::string>{"b@300002 loud"}));
  EXPECT_EQ(drain(*first), (std::vector<std::string>{"b@300002 quiet"}));
}

TEST(ReminderFeed, TheRingsOfAConnectAreBuiltOncePerVersionAndLine) {
  ReminderFeed feed;
  int built = 0;
  const auto build = [&built] {
    ++built;
    return std::vector<DueRing>{ringOf("a@" + std::to_string(built))};
  };
  const auto one = feed.ringsOnConnect(1, "10:00", build);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(feed.ringsOnConnect(1, "10:00", build), one);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(feed.ringsOnConnect(2, "10:00", build)->front().key, "a@2");
  EXPECT_EQ(feed.ringsOnConnect(2, "10:01", build)->front().key, "a@3");  // an alarm's time line
  EXPECT_EQ(built, 3);
}

}  // namespace
}  // namespace yaro
