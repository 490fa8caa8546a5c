// Listener lists: no duplicates, order of addition, changes during a notification.
#include "core/event_handlers.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct IListener_Test {
  virtual ~IListener_Test() = default;
  virtual void OnChanged(const std::string& name) = 0;
};

std::vector<std::string> g_calls;

struct Listener : IListener_Test {
  explicit Listener(std::string n) : name(std::move(n)) {}
  void OnChanged(const std::string& what) override {
    g_calls.push_back(name + ":" + what);
    if (onCall) onCall();
  }
  std::string name;
  std::function<void()> onCall;
};

void notify(EventHandlers<IListener_Test>& list, const std::string& what) {
  list.Notify([&](IListener_Test& l) { l.OnChanged(what); });
}

}  // namespace

TEST(EventHandlers, KeepsOrderOfAdditionWithoutDuplicates) {
  eng::LogCapture log;
  Listener a("a"), b("b"), c("c");
  EventHandlers<IListener_Test> list;
  list.AddHandler(&a);
  list.AddHandler(&b);
  list.AddHandler(&a);  // already there: stays first
  list.RemoveHandler(&c);  // never added: nothing changes
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], &a);
  EXPECT_EQ(list[1], &b);
  EXPECT_EQ(list.Item(2), nullptr) << "outside the list";
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "position 2 is outside"));
  list.SetItem(1, &c);
  EXPECT_EQ(list[1], &c);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(EventHandlers, ChangesDuringANotificationFollowThePositions) {
  Listener a("a"), b("b"), c("c"), late("late");
  EventHandlers<IListener_Test> list;
  list.AddHandler(&a);
  list.AddHandler(&b);
  list.AddHandler(&c);

  // a removes itself: b shifts into a's place and misses this notification.
  g_calls.clear();
  a.onCall = [&] { list.RemoveHandler(&a); };
  notify(list, "x");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:x", "c:x"}));
  a.onCall = nullptr;

  // b adds a listener: the new one hears the same notification, at the end.
  g_calls.clear();
  b.onCall = [&] { list.AddHandler(&late); };
  notify(list, "y");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:y", "c:y", "late:y"}));
}
