#include "game/framework/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records which of its handlers ran, with the arguments they saw.
struct Listener {
    // One text per call, in call order, with the argument values where the handler records them.
    // An empty list thus means that none of the recording handlers ran.
    std::vector<std::string> calls;

    void on0() { calls.push_back("on0"); }
    void on1(int a) { calls.push_back("on1:" + std::to_string(a)); }
    void on2(int a, int b) { calls.push_back("on2:" + std::to_string(a) + "," + std::to_string(b)); }
    void on3(int, int, int) { calls.push_back("on3"); }
    void on4(int, int, int, int) { calls.push_back("on4"); }
    void text(const std::string& value, float number) { calls.push_back(value + "/" + std::to_string(number)); }
    void peek() const { ++peeks; }
    void fail() { throw std::runtime_error("handler failed"); }

    // Mutable because peek() is const, which lets the test register a const method and still count
    // its calls.
    mutable int peeks = 0;
};

// Adds nothing of its own. It lets a method of the base class be registered for an object of a
// derived class.
struct DerivedListener : Listener {};

// A free function has no object to record into, so its calls go here, and SetUp empties the list.
std::vector<std::string> freeCalls;
void freeHandler(int value) { freeCalls.push_back("free:" + std::to_string(value)); }

class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entries keep the address of their target. Listeners live on the stack of a test, so an
        // entry left over from an earlier test would point to an object that is gone.
        EventManager::Clear();
        freeCalls.clear();
    }
    void TearDown() override { EventManager::Clear(); }

    // Puts five handlers under one key that differ in their parameter count, so the argument count
    // alone decides which one runs.
    static void registerAllArities(Listener& listener) {
        EventManager::Add("key", &listener, &Listener::on0);
        EventManager::Add("key", &listener, &Listener::on1);
        EventManager::Add("key", &listener, &Listener::on2);
        EventManager::Add("key", &listener, &Listener::on3);
        EventManager::Add("key", &listener, &Listener::on4);
    }
};

struct ArityCase {
    int argumentCount;
    const char* expectedCall;
    friend void PrintTo(const ArityCase& c, std::ostream* os) { *os << c.argumentCount << " argument(s)"; }
};

class EventManagerArityTest : public EventManagerTest, public ::testing::WithParamInterface<ArityCase> {};

TEST_P(EventManagerArityTest, CallsOnlyHandlersWhoseParameterCountMatches) {
    Listener listener;
    registerAllArities(listener);
    switch (GetParam().argumentCount) {
        case 0: EventManager::Trigger("key"); break;
        case 1: EventManager::Trigger("key", 7); break;
        case 2: EventManager::Trigger("key", 7, 8); break;
        case 3: EventManager::Trigger("key", 1, 2, 3); break;
        case 4: EventManager::Trigger("key", 1, 2, 3, 4); break;
    }
    // Comparing the whole list also proves that the other four handlers stayed silent.
    EXPECT_EQ(listener.calls, std::vector<std::string>{GetParam().expectedCall});
}

INSTANTIATE_TEST_SUITE_P(AllArities, EventManagerArityTest,
                         ::testing::Values(ArityCase{0, "on0"}, ArityCase{1, "on1:7"}, ArityCase{2, "on2:7,8"},
                                           ArityCase{3, "on3"}, ArityCase{4, "on4"}));

TEST_F(EventManagerTest, ArgumentListOfFiveCallsNothing) {
    Listener listener;
    registerAllArities(listener);
    // The list is spread into five arguments and not passed as one. Taken as a single argument, it
    // would have reached on1.
    EventManager::Trigger("key", EventArgs{1, 2, 3, 4, 5});
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(EventManagerTest, KeysAreCaseSensitive) {
    Listener listener;
    EventManager::Add("Key", &listener, &Listener::on0);
    EventManager::Trigger("key");
    EXPECT_TRUE(listener.calls.empty());
    // Triggering a key that is not registered must not create an empty entry for it.
    EXPECT_FALSE(EventManager::FuncDict().contains("key"));
}

TEST_F(EventManagerTest, DuplicatesAreEachCalledInRegistrationOrderAndRemovedTogether) {
    Listener first;
    Listener second;
    EventManager::Add("key", &first, &Listener::on1);
    EventManager::Add("key", &second, &Listener::on1);
    // The same handler is registered a second time and is kept as a separate entry, so one trigger
    // calls it twice.
    EventManager::Add("key", &first, &Listener::on1);
    EventManager::Trigger("key", 1);
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_EQ(second.calls.size(), 1u);

    // One Remove drops both entries of first, leaving the single entry of second.
    EventManager::Remove("key", &first, &Listener::on1);
    ASSERT_EQ(EventManager::FuncDict().at("key").size(), 1u);
    EXPECT_EQ(EventManager::FuncDict().at("key")[0].Target, &second);
}

TEST_F(EventManagerTest, RemoveMatchesTargetMethodAndParameterCount) {
    Listener listener;
    Listener other;
    EventManager::Add("key", &listener, &Listener::on1);

    EventManager::Remove("key", &other, &Listener::on1);                        // another target
    EventManager::Remove("key", &listener, &Listener::on0);                     // another method
    EventManager::Remove("key", &listener, Events::Method(&Listener::on1), 2);  // another count
    EventManager::Remove("missing", &listener, &Listener::on1);                 // no such key
    EXPECT_EQ(EventManager::FuncDict().at("key").size(), 1u);
    EXPECT_FALSE(EventManager::FuncDict().contains("missing"));

    EventManager::Remove("key", &listener, &Listener::on1);
    EventManager::Trigger("key", 1);
    EXPECT_TRUE(listener.calls.empty());
    // The emptied list stays under its key.
    EXPECT_TRUE(EventManager::FuncDict().contains("key"));
    EXPECT_TRUE(EventManager::FuncDict().at("key").empty());
}

TEST_F(EventManagerTest, ClearForgetsEveryKeyAndAddingStartsFresh) {
    Listener listener;
    EventManager::Add("a", &listener, &Listener::on0);
    EventManager::Add("b", &listener, &Listener::on0);
    EventManager::Clear();
    EXPECT_TRUE(EventManager::FuncDict().empty());
    // Triggering a forgotten key is no error, it simply calls nothing.
    EventManager::Trigger("a");
    EXPECT_TRUE(listener.calls.empty());

    EventManager::Add("a", &listener, &Listener::on0);
    EventManager::Trigger("a");
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(EventManager::FuncDict().at("a").size(), 1u);
}

TEST_F(EventManagerTest, FreeConstAndInheritedHandlers) {
    DerivedListener listener;
    EventManager::Add("key", &freeHandler);
    // The method belongs to the base class while the object is a DerivedListener, both here and in
    // the matching Remove below.
    EventManager::Add("key", &listener, &Listener::on1);
    EventManager::Add("peek", &listener, &Listener::peek);
    EventManager::Trigger("key", 3);
    EventManager::Trigger("peek");
    EXPECT_EQ(freeCalls, std::vector<std::string>{"free:3"});
    EXPECT_EQ(listener.calls, std::vector<std::string>{"on1:3"});
    EXPECT_EQ(listener.peeks, 1);
    // A free function is stored with a null target. It sits at index 0 because it was added first.
    EXPECT_EQ(EventManager::FuncDict().at("key")[0].Target, nullptr);

    EventManager::Remove("key", &freeHandler);
    EventManager::Remove("peek", &listener, &Listener::peek);
    EXPECT_EQ(EventManager::FuncDict().at("key").size(), 1u);
    EXPECT_TRUE(EventManager::FuncDict().at("peek").empty());
}

TEST_F(EventManagerTest, TextLiteralsArriveAsStrings) {
    Listener listener;
    EventManager::Add("key", &listener, &Listener::text);
    // The literal has to be turned into a std::string when the arguments are packed. Kept as a
    // const char*, it would not match the handler's parameter type and the cast would throw.
    // std::to_string prints six decimals, hence "1.500000".
    EventManager::Trigger("key", "hello", 1.5f);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"hello/1.500000"});
}

TEST_F(EventManagerTest, HandlerErrorEndsTheTriggerAndReachesTheCaller) {
    Listener listener;
    EventManager::Add("key", &listener, &Listener::fail);
    EventManager::Add("key", &listener, &Listener::on0);
    // Trigger catches nothing. The exception leaves it at the first handler, so on0 behind it is
    // never reached.
    EXPECT_THROW(EventManager::Trigger("key"), std::runtime_error);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(EventManagerTest, ArgumentOfTheWrongTypeFailsThatHandler) {
    Listener listener;
    EventManager::Add("key", &listener, &Listener::on1);
    EventManager::Add("key", &freeHandler);
    // The count of one matches, so on1 is chosen, and unpacking the text as an int then throws.
    // The free handler comes second and is not called, just as after an error thrown by a handler
    // itself.
    EXPECT_THROW(EventManager::Trigger("key", std::string("seven")), std::bad_any_cast);
    EXPECT_TRUE(freeCalls.empty());
}

TEST_F(EventManagerTest, RegisteredCountThatDoesNotFitTheMethodFailsWhenCalled) {
    Listener listener;
    // The count is given by hand and is not checked against the method here. Two arguments select
    // this entry, and the call then fails because on1 takes one. A single argument does not match
    // the stored 2, so the entry is passed over without an error.
    EventManager::Add("key", &listener, Events::Method(&Listener::on1), 2);
    EXPECT_THROW(EventManager::Trigger("key", 1, 2), std::invalid_argument);
    EXPECT_NO_THROW(EventManager::Trigger("key", 1));
    EXPECT_TRUE(listener.calls.empty());
}

// A handler that changes the list of the key being triggered.
struct Mutator {
    // The listener that is added or removed. It stays null in the tests that use only removeSelf
    // or clearAll.
    Listener* victim = nullptr;
    int calls = 0;

    void addVictim() {
        ++calls;
        EventManager::Add("key", victim, &Listener::on0);
    }
    void removeVictim() {
        ++calls;
        EventManager::Remove("key", victim, &Listener::on0);
    }
    void removeSelf() {
        ++calls;
        EventManager::Remove("key", this, &Mutator::removeSelf);
    }
    void clearAll() {
        ++calls;
        EventManager::Clear();
    }
};

TEST_F(EventManagerTest, HandlerAddedDuringTriggerRunsFromTheNextTrigger) {
    Listener victim;
    Mutator mutator{&victim};
    // The first trigger adds the victim without calling it, giving 2 entries. The second adds it
    // once more and calls the copy from the first round, so there is 1 call and there are 3
    // entries.
    EventManager::Add("key", &mutator, &Mutator::addVictim);
    EventManager::Trigger("key");
    EXPECT_TRUE(victim.calls.empty());
    EXPECT_EQ(EventManager::FuncDict().at("key").size(), 2u);

    EventManager::Trigger("key");
    EXPECT_EQ(victim.calls.size(), 1u);
    EXPECT_EQ(EventManager::FuncDict().at("key").size(), 3u);
}

TEST_F(EventManagerTest, HandlerRemovedByAnEarlierOneIsSkipped) {
    Listener victim;
    Mutator mutator{&victim};
    EventManager::Add("key", &mutator, &Mutator::removeVictim);
    // The order matters: the mutator runs first and removes the victim before its turn. Trigger
    // must therefore notice that an entry has been removed, even when it was registered as the
    // trigger began.
    EventManager::Add("key", &victim, &Listener::on0);
    EventManager::Trigger("key");
    EXPECT_TRUE(victim.calls.empty());
    EXPECT_EQ(EventManager::FuncDict().at("key").size(), 1u);
}

TEST_F(EventManagerTest, HandlerRemovingItselfLeavesTheOthersCalled) {
    Listener listener;
    Mutator mutator;
    EventManager::Add("key", &mutator, &Mutator::removeSelf);
    EventManager::Add("key", &listener, &Listener::on0);
    // When the first entry removes itself, the listener moves up to its place. A loop that just
    // went on to the next index would miss it, giving 1 call instead of 2 over both triggers.
    EventManager::Trigger("key");
    EventManager::Trigger("key");
    EXPECT_EQ(mutator.calls, 1);
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(EventManagerTest, ClearDuringTriggerStopsTheRemainingHandlers) {
    Listener listener;
    Mutator mutator;
    EventManager::Add("key", &mutator, &Mutator::clearAll);
    EventManager::Add("key", &listener, &Listener::on0);
    // The handler clears the whole registry, including the list this trigger is working through.
    // Trigger must not touch that list afterwards, and the listener is skipped.
    EventManager::Trigger("key");
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(EventManager::FuncDict().empty());
}

}  // namespace
