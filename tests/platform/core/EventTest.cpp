#include <gtest/gtest.h>

#include "platform/core/Event.h"

#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

struct Listener : Object {};

TEST(Event, CallsSubscribersInSubscribeOrderAndNothingWithoutThem) {
    Event<int> e;
    e.Raise(1);  // no subscriber: nothing happens
    std::vector<std::pair<char, int>> calls;
    e.Subscribe([&](int v) { calls.emplace_back('a', v); });
    EventSubscription b = e.Subscribe([&](int v) { calls.emplace_back('b', v); });
    e.Subscribe([&](int v) { calls.emplace_back('c', v); });
    e.Raise(1);
    e.Unsubscribe(b);
    e.Unsubscribe(b);  // twice is harmless
    e.Unsubscribe(0);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'a', 1}, {'b', 1}, {'c', 1}, {'a', 2}, {'c', 2}}));
    EXPECT_EQ(e.SubscriberCount(), 2u);
}

TEST(Event, ChangesDuringARaise) {
    Event<> e;
    std::vector<std::string> calls;
    EventSubscription second = 0;
    e.Subscribe([&] {
        calls.push_back("first");
        e.Unsubscribe(second);                           // removed: not called this time
        e.Subscribe([&] { calls.push_back("added"); });  // added: waits for the next raise
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, HandlerUnsubscribingItselfAndNestedRaise) {
    Event<> e;
    int selfCalls = 0, otherCalls = 0;
    EventSubscription self = 0;
    self = e.Subscribe([&] {
        ++selfCalls;
        e.Unsubscribe(self);
        e.Raise();  // nested: the handler is already gone
    });
    e.Subscribe([&] { ++otherCalls; });
    e.Raise();
    e.Raise();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 3) << "once nested, then once for each outer raise";
}

TEST(Event, HandlerTiedToAnObjectStopsWhenItDies) {
    Event<> e;
    int calls = 0;
    auto listener = std::make_unique<Listener>();
    e.Subscribe(listener.get(), [&] { ++calls; });
    e.Raise();
    listener.reset();
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(Ref, ReadsEmptyOnceTheObjectIsGoneEvenIfItsSlotIsReused) {
    auto a = std::make_unique<Listener>();
    Ref<Listener> ra(a.get());
    Ref<Object> base = ra;
    EXPECT_EQ(ra.Get(), a.get());
    EXPECT_TRUE(base);
    a.reset();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(base);
    auto b = std::make_unique<Listener>();  // very likely takes the freed slot
    EXPECT_FALSE(ra) << "a new object in the same slot is not the old one";
    EXPECT_EQ(Ref<Listener>(b.get()).Get(), b.get());
    EXPECT_FALSE(Ref<Listener>());
    EXPECT_FALSE(Ref<Listener>(nullptr));
}

}  // namespace
