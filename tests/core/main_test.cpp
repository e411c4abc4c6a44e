/*
 * Exercises the process-wide event bus: handlers subscribe, a raise calls them in subscription
 * order, and equal handlers are found again to unsubscribe. The first tests use plain listeners
 * and cover order, duplicates and equality, then handlers that change the list, raise again or
 * throw during a raise. One test churns the list from several threads while the main thread
 * raises. The last ones use components, whose subscriptions end with their lifetime. The handler
 * list is static and outlives a test, so each test has to take its plain handlers off before they
 * go out of scope.
 */
#include "core/main.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/headless_driver.h"

namespace {

using App::Events;
using App::Handler;
using App::Main;
using App::Payload;

// Every listener writes "<name>:<event number>" into one shared log, so order across listeners
// shows.
struct Listener {
  Listener(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}

  std::string name;
  std::vector<std::string>* log;
  std::vector<const Payload*> payloads;

  void OnEvent(Events e, const Payload& p) {
    log->push_back(name + ":" + std::to_string(App::ToInt(e)));
    // Keeps the address, not a copy, so a test can check that listeners were given the very same
    // object. The pointers are compared and never read through, since the payload may be gone by
    // then.
    payloads.push_back(&p);
  }
  // Makes a new Handler on each call. That is enough to unsubscribe, because handlers compare by
  // target and method.
  Handler handler() { return Handler::Of<&Listener::OnEvent>(this); }
};

class Bus : public ::testing::Test {
 protected:
  // The fatal assertion skips the test body when the bus is not empty, as a leftover handler would
  // disturb its log and counts. The check in TearDown names the test that left it.
  void SetUp() override { ASSERT_FALSE(Main::HasSubscribers()) << "a test left a subscriber"; }
  void TearDown() override {
    EXPECT_FALSE(Main::HasSubscribers()) << "this test left a subscriber";
  }

  std::vector<std::string> log;
};

TEST_F(Bus, RaisingWithNoSubscriberDoesNothing) {
  EXPECT_NO_THROW(Main::Handle(Events::Slot_Put, Main::Empty()));
  EXPECT_FALSE(Main::HasSubscribers());
}

TEST_F(Bus, HandlersRunInSubscriptionOrderWithTheSamePayloadObject) {
  Listener a{"a", &log}, b{"b", &log};
  Main::Subscribe(a.handler());
  Main::Subscribe(b.handler());

  const Payload payload{int32_t{5}, int32_t{3}};
  Main::Handle(Events::Slot_Put, payload);
  // A raise without a payload hands out the shared Main::Empty() object, which the address checks
  // below rely on.
  Main::Handle(Events::UnDimSlotAll);

  EXPECT_EQ(log, (std::vector<std::string>{"a:60", "b:60", "a:78", "b:78"}));
  EXPECT_EQ(a.payloads[0], &payload);
  EXPECT_EQ(b.payloads[0], &payload);
  EXPECT_EQ(a.payloads[1], &Main::Empty());
  EXPECT_EQ(b.payloads[1], &Main::Empty());

  Main::Unsubscribe(a.handler());
  Main::Unsubscribe(b.handler());
}

TEST_F(Bus, AHandlerSubscribedTwiceRunsTwiceAndOneUnsubscribeRemovesOne) {
  Listener a{"a", &log};
  Main::Subscribe(a.handler());
  Main::Subscribe(a.handler());
  Main::Handle(Events::Undo);
  EXPECT_EQ(log.size(), 2u);

  Main::Unsubscribe(a.handler());
  log.clear();
  Main::Handle(Events::Undo);
  EXPECT_EQ(log.size(), 1u);

  Main::Unsubscribe(a.handler());
  // Two subscriptions needed two removals. After the first, one call per raise was left.
  EXPECT_FALSE(Main::HasSubscribers()) << "removing the only handler leaves no list";
}

TEST_F(Bus, UnsubscribeRemovesTheLastEqualOccurrence) {
  Listener a{"a", &log}, b{"b", &log};
  Main::Subscribe(a.handler());
  Main::Subscribe(b.handler());
  Main::Subscribe(a.handler());

  Main::Unsubscribe(a.handler());  // a freshly made handler, equal to the earlier one
  Main::Handle(Events::Undo);
  // The list was a, b, a. Removing the last a leaves a, b, while removing the first would leave b,
  // a and log b:62 before a:62.
  EXPECT_EQ(log, (std::vector<std::string>{"a:62", "b:62"}));

  Main::Unsubscribe(a.handler());
  Main::Unsubscribe(b.handler());
}

// A handler is equal to another when both its object and its method are the same. The test
// compares handlers directly first, then shows that Unsubscribe goes by the same equality.
TEST_F(Bus, HandlersDifferByTargetAndByMethod) {
  struct Two {
    std::vector<std::string>* log;
    void First(Events, const Payload&) { log->push_back("first"); }
    void Second(Events, const Payload&) { log->push_back("second"); }
  };
  Two one{&log}, other{&log};
  EXPECT_EQ(Handler::Of<&Two::First>(&one), Handler::Of<&Two::First>(&one));
  EXPECT_NE(Handler::Of<&Two::First>(&one), Handler::Of<&Two::Second>(&one));
  EXPECT_NE(Handler::Of<&Two::First>(&one), Handler::Of<&Two::First>(&other));

  Main::Subscribe(Handler::Of<&Two::First>(&one));
  Main::Subscribe(Handler::Of<&Two::Second>(&one));
  Main::Unsubscribe(Handler::Of<&Two::First>(&other));  // not subscribed: nothing changes
  Main::Unsubscribe(Handler::Of<&Two::First>(&one));
  Main::Handle(Events::Undo);
  EXPECT_EQ(log, std::vector<std::string>{"second"});
  Main::Unsubscribe(Handler::Of<&Two::Second>(&one));
}

TEST_F(Bus, UnsubscribingWhatIsNotSubscribedLeavesTheListUnchanged) {
  Listener a{"a", &log}, b{"b", &log};
  Main::Unsubscribe(a.handler());
  EXPECT_FALSE(Main::HasSubscribers());

  Main::Subscribe(a.handler());
  Main::Unsubscribe(b.handler());
  // Compares the list itself, so that a handler wrongly removed or added would show without a
  // raise.
  EXPECT_EQ(Main::Handlers(), Main::HandlerList{a.handler()});
  Main::Unsubscribe(a.handler());
}

namespace free_handler_log {
// A free function has no object to hold its log, so the calls go to this variable. It outlives the
// test, which therefore clears it before use.
std::vector<int> calls;
void Record(Events e, const Payload&) {
  calls.push_back(App::ToInt(e));
}
}  // namespace free_handler_log

TEST_F(Bus, AFunctionWithoutTargetIsAHandlerToo) {
  free_handler_log::calls.clear();
  Main::Subscribe(Handler::Of<&free_handler_log::Record>());
  Main::Handle(Events::Local_Match_Start);
  Main::Unsubscribe(Handler::Of<&free_handler_log::Record>());
  Main::Handle(Events::Local_Match_Start);
  // One entry, although the event was raised twice: the second raise came after the handler was
  // removed.
  EXPECT_EQ(free_handler_log::calls, std::vector<int>{48});
}

// Unsubscribes itself on its first event.
struct Quitter {
  std::vector<std::string>* log;
  void OnEvent(Events e, const Payload&) {
    log->push_back("quitter:" + std::to_string(App::ToInt(e)));
    // Changes the list while a raise is going through it. The handlers after this one must still
    // get their turn.
    Main::Unsubscribe(Handler::Of<&Quitter::OnEvent>(this));
  }
};

TEST_F(Bus, AHandlerThatUnsubscribesItselfLetsTheRaiseGoOnAndGetsNoLaterEvents) {
  Listener a{"a", &log}, c{"c", &log};
  Quitter q{&log};
  Main::Subscribe(a.handler());
  Main::Subscribe(Handler::Of<&Quitter::OnEvent>(&q));
  Main::Subscribe(c.handler());

  Main::Handle(Events::Undo);
  Main::Handle(Events::ClientLookBack);
  // c hears 62 although the handler before it had just left the list, and the quitter is missing
  // from the second raise.
  EXPECT_EQ(log, (std::vector<std::string>{"a:62", "quitter:62", "c:62", "a:30", "c:30"}));

  Main::Unsubscribe(a.handler());
  Main::Unsubscribe(c.handler());
}

// Raises `inner` from inside its handler when it sees `outer`.
struct Nester {
  std::vector<std::string>* log;
  void OnEvent(Events e, const Payload&) {
    log->push_back("nester:" + std::to_string(App::ToInt(e)));
    // The nested event comes back to this handler too. Without the check on Slot_Put it would
    // raise again each time and never return.
    if (e == Events::Slot_Put) Main::Handle(Events::Slot_Highlight);
  }
};

TEST_F(Bus, ANestedRaiseReachesEverySubscriberBeforeTheOuterRaiseGoesOn) {
  Listener a{"a", &log}, c{"c", &log};
  Nester n{&log};
  Main::Subscribe(a.handler());
  Main::Subscribe(Handler::Of<&Nester::OnEvent>(&n));
  Main::Subscribe(c.handler());

  Main::Handle(Events::Slot_Put);
  // Event 60 reaches a and the nester, which raises 65. That one runs through a, nester and c
  // before the outer raise goes on, so c hears 65 before 60.
  EXPECT_EQ(log,
            (std::vector<std::string>{"a:60", "nester:60", "a:65", "nester:65", "c:65", "c:60"}));

  Main::Unsubscribe(a.handler());
  Main::Unsubscribe(Handler::Of<&Nester::OnEvent>(&n));
  Main::Unsubscribe(c.handler());
}

TEST_F(Bus, AHandlerSubscribedDuringARaiseGetsOnlyLaterRaises) {
  struct Recruiter {
    Listener* recruit;
    void OnEvent(Events, const Payload&) { Main::Subscribe(recruit->handler()); }
  };
  Listener late{"late", &log};
  Recruiter r{&late};
  Main::Subscribe(Handler::Of<&Recruiter::OnEvent>(&r));
  Main::Handle(Events::Undo);
  // The recruiter has added the handler by now, but the raise that was under way did not call it.
  EXPECT_TRUE(log.empty());
  // The recruiter has to leave before the second raise, or it would subscribe the same handler
  // once more and the single Unsubscribe at the end would leave one behind.
  Main::Unsubscribe(Handler::Of<&Recruiter::OnEvent>(&r));

  Main::Handle(Events::Undo);
  EXPECT_EQ(log, std::vector<std::string>{"late:62"});
  Main::Unsubscribe(late.handler());
}

TEST_F(Bus, AThrowingHandlerEndsThatRaiseAndTheNextRaiseReachesEveryone) {
  struct Thrower {
    void OnEvent(Events e, const Payload& p) {
      // The payload holds a std::string, so the cast to int32_t throws std::bad_any_cast. Other
      // events skip the cast, which lets the later Undo pass through this handler.
      if (e == Events::Slot_Put) (void)std::any_cast<int32_t>(p.at(0));  // wrong type: throws
    }
  };
  Listener a{"a", &log}, c{"c", &log};
  Thrower t;
  Main::Subscribe(a.handler());
  Main::Subscribe(Handler::Of<&Thrower::OnEvent>(&t));
  Main::Subscribe(c.handler());

  const Payload wrong{std::string("not a number")};
  EXPECT_THROW(Main::Handle(Events::Slot_Put, wrong), std::bad_any_cast);
  // a ran before the throw, and c, which stands after the thrower, was not reached.
  EXPECT_EQ(log, std::vector<std::string>{"a:60"});

  log.clear();
  Main::Handle(Events::Undo);
  EXPECT_EQ(log, (std::vector<std::string>{"a:62", "c:62"}));

  Main::Unsubscribe(a.handler());
  Main::Unsubscribe(Handler::Of<&Thrower::OnEvent>(&t));
  Main::Unsubscribe(c.handler());
}

TEST_F(Bus, SubscribingAndUnsubscribingFromSeveralThreadsLosesNothing) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  struct Counter {
    std::atomic<int> calls{0};
    void OnEvent(Events e, const Payload&) {
      // The main thread raises None during the churn and Undo once afterwards. Counting Undo alone
      // makes the expected numbers exact: 1 for a keeper, 0 for a churner.
      if (e == Events::Undo) calls.fetch_add(1, std::memory_order_relaxed);
    }
  };
  // Handlers hold the addresses of these elements, so the vectors get their full size here and are
  // not resized later.
  std::vector<Counter> keepers(kThreads), churners(kThreads);

  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it. The rest is captured by
    // reference and lives until the threads are joined.
    threads.emplace_back([&, t] {
      // Each thread leaves one handler subscribed and churns another meanwhile.
      Main::Subscribe(Handler::Of<&Counter::OnEvent>(&keepers[t]));
      for (int i = 0; i < kRounds; ++i) {
        Main::Subscribe(Handler::Of<&Counter::OnEvent>(&churners[t]));
        Main::Unsubscribe(Handler::Of<&Counter::OnEvent>(&churners[t]));
      }
      // Comes after the thread's last change to the list. When the count reaches 0, the main
      // thread stops raising and joins.
      running.fetch_sub(1);
    });
  }
  // The main thread keeps raising meanwhile, which also frees the replaced lists.
  while (running.load() > 0)
    Main::Handle(Events::None);
  for (std::thread& thread : threads)
    thread.join();

  // One keeper per thread is left, 8 in all. A lost subscription would give fewer, a lost removal
  // more.
  EXPECT_EQ(Main::Handlers().size(), static_cast<std::size_t>(kThreads));
  Main::Handle(Events::Undo);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(keepers[t].calls.load(), 1) << "keeper " << t;
    EXPECT_EQ(churners[t].calls.load(), 0) << "churner " << t;
    Main::Unsubscribe(Handler::Of<&Counter::OnEvent>(&keepers[t]));
  }
}

// ---- Components: subscriptions tied to their lifetime ------------------------------------------

// Subscribes when it starts and, like a careless screen, never unsubscribes.
class Careless : public platform::Component {
 public:
  std::vector<std::string>* log = nullptr;
  platform::Object* victim = nullptr;  // destroyed by the first event this one hears
  // Runs in a step of the driver, not in AddComponent, so a test has to call Step() before the
  // component hears anything.
  void Start() override { Main::Subscribe(Handler::Of<&Careless::MainHandler>(this)); }
  void MainHandler(Events e, const Payload&) {
    log->push_back(GetObject().Name() + ":" + std::to_string(App::ToInt(e)));
    // Clears the pointer before destroying the object, so a later event does not destroy it a
    // second time.
    if (victim) std::exchange(victim, nullptr)->Destroy();
  }
};

TEST_F(Bus, AComponentThatNeverUnsubscribesLeavesNothingAfterItsRuntimeEnds) {
  {
    platform::HeadlessDriver driver;
    driver.GetRuntime().CreateRoot("A").AddComponent<Careless>().log = &log;
    driver.GetRuntime().CreateRoot("B").AddComponent<Careless>().log = &log;
    driver.Step();
    EXPECT_EQ(Main::Handlers().size(), 2u);
    Main::Handle(Events::Undo);
  }
  // The driver and its runtime ended with the block above, and no handler was removed by hand.
  EXPECT_FALSE(Main::HasSubscribers());
  Main::Handle(Events::Undo);  // would reach freed memory
  EXPECT_EQ(log, (std::vector<std::string>{"A:" + std::to_string(App::ToInt(Events::Undo)),
                                           "B:" + std::to_string(App::ToInt(Events::Undo))}));
}

TEST_F(Bus, ADestroyedComponentLeavesTheBusAtOnceAndAnUnstartedOneNeverJoins) {
  platform::HeadlessDriver driver;
  platform::Object& a = driver.GetRuntime().CreateRoot("A");
  a.AddComponent<Careless>().log = &log;
  driver.Step();
  // Subscribed by hand before it starts, then destroyed without ever starting.
  platform::Object& b = driver.GetRuntime().CreateRoot("B");
  Careless& early = b.AddComponent<Careless>();
  early.log = &log;
  Main::Subscribe(Handler::Of<&Careless::MainHandler>(&early));
  // One handler comes from the Start of A in the step above, the other was subscribed by hand. B
  // has had no step, so its Start has not run.
  EXPECT_EQ(Main::Handlers().size(), 2u);

  a.Destroy();
  // B never started, so its handler has to go because the component is destroyed, not through
  // anything paired with Start.
  b.Destroy();
  EXPECT_FALSE(Main::HasSubscribers());
  // A destroyed component cannot join again.
  Main::Subscribe(Handler::Of<&Careless::MainHandler>(&early));
  EXPECT_FALSE(Main::HasSubscribers());
  Main::Handle(Events::Undo);
  EXPECT_TRUE(log.empty());
}

TEST_F(Bus, AComponentDestroyedDuringARaiseHearsNothingMoreOfItAndTheRaiseGoesOn) {
  platform::HeadlessDriver driver;
  Careless& killer = driver.GetRuntime().CreateRoot("Killer").AddComponent<Careless>();
  Careless& victim = driver.GetRuntime().CreateRoot("Victim").AddComponent<Careless>();
  Careless& last = driver.GetRuntime().CreateRoot("Last").AddComponent<Careless>();
  killer.log = victim.log = last.log = &log;
  killer.victim = &victim.GetObject();
  driver.Step();

  Main::Handle(Events::Undo);
  const std::string undo = std::to_string(App::ToInt(Events::Undo));
  // The victim stands second in the list and is destroyed by the first handler, before its own
  // turn. It must be passed over without ending the raise for Last.
  EXPECT_EQ(log, (std::vector<std::string>{"Killer:" + undo, "Last:" + undo}));
  EXPECT_EQ(Main::Handlers().size(), 2u);
  driver.Step();  // frees the victim
  Main::Handle(Events::Undo);
  // Two entries from the first raise and two from this one. The killer's victim pointer is null by
  // now, so it just logs.
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(Bus, UnsubscribingInOnDestroyStillWorksBesideTheLifetimeTie) {
  struct Tidy : platform::Component {
    int calls = 0;
    void Start() override { Main::Subscribe(Handler::Of<&Tidy::MainHandler>(this)); }
    // Removes the handler explicitly, although destroying the component would end the subscription
    // as well. The two together must not take out another handler.
    void OnDestroy() override { Main::Unsubscribe(Handler::Of<&Tidy::MainHandler>(this)); }
    void MainHandler(Events, const Payload&) { ++calls; }
  };
  platform::HeadlessDriver driver;
  platform::Object& o = driver.GetRuntime().CreateRoot("Tidy");
  Tidy& tidy = o.AddComponent<Tidy>();
  Listener plain{"plain", &log};
  Main::Subscribe(plain.handler());
  driver.Step();
  Main::Handle(Events::Undo);
  o.Destroy();
  EXPECT_EQ(Main::Handlers(), (Main::HandlerList{plain.handler()}));
  Main::Handle(Events::Undo);
  // The component can still be read after Destroy() because no step has run since to free it. It
  // heard the first raise, while plain heard both.
  EXPECT_EQ(tidy.calls, 1);
  EXPECT_EQ(log.size(), 2u);
  Main::Unsubscribe(plain.handler());
}

#ifndef NDEBUG
// EXPECT_DEATH runs its statement in a child process, so what is subscribed there does not reach
// this process's bus. The pattern is matched against the child's error output.
TEST(BusDeathTest, RaisingOrSubscribingAComponentOffTheMainThreadAbortsInDebugBuilds) {
  EXPECT_DEATH(std::thread([] { Main::Handle(Events::Undo); }).join(), "off the main thread");
  EXPECT_DEATH(
      {
        platform::HeadlessDriver driver;
        Careless& c = driver.GetRuntime().CreateRoot("C").AddComponent<Careless>();
        std::thread([&] { Main::Subscribe(Handler::Of<&Careless::MainHandler>(&c)); }).join();
      },
      "Subscribe of a component called off the main thread");
  // A plain object may subscribe from any thread.
  Listener plain{"plain", nullptr};
  // The join makes sure the subscription is in place before it is removed. The listener's null log
  // is never used, as nothing is raised meanwhile.
  std::thread([&] { Main::Subscribe(plain.handler()); }).join();
  Main::Unsubscribe(plain.handler());
}
#endif

}  // namespace
