// Typed events, event targets and the event processor.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <string>

#include <gtest/gtest.h>

#include "core/ZEvent.h"
#include "core/ZException.h"

namespace {

// The text as ASCII (the tests compare plain texts).
std::string S(const ZString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text.GetChar(i));
    return out;
}

using IntEvent = ZEvent<ZOnItemParams<int32_t>>;

// Records every call it gets as "<name>:<item>" with the processor it saw.
class Recorder : public ZEventTarget {
public:
    // With no log given, the calls go to the recorder's own vector. Several recorders given the
    // same log write into one sequence, which is how the tests compare the order of calls across
    // targets.
    explicit Recorder(std::vector<std::string>* log = nullptr, std::string name = "R")
        : log_(log ? log : &own), name_(std::move(name)) {}

    void OnItem(ZOnItemParams<int32_t>* p) {
        log_->push_back(name_ + ":" + std::to_string(p->item));
        processors.push_back(p->processor);
        senders.push_back(p->sender);
    }
    // A second handler method for the same target. Its "2" suffix tells its entries apart, so
    // recorder "A" with item 7 writes "A2:7" here and "A:7" from OnItem.
    void OnOther(ZOnItemParams<int32_t>* p) { log_->push_back(name_ + "2:" + std::to_string(p->item)); }
    // Keeps its own ZString after the call, so a test can look at the text once the pending record
    // is gone.
    void OnText(ZOnStringParams* p) { texts.push_back(p->text); }

    std::vector<std::string> own;
    std::vector<ZEventProcessor*> processors;
    std::vector<ZObject*> senders;
    std::vector<ZString> texts;

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// Fills only the item and the sender. The processor seen by a handler is therefore set by Post or
// Call, not by the test.
ZOnItemParams<int32_t> Item(int32_t item, ZObject* sender = nullptr) {
    ZOnItemParams<int32_t> p;
    p.item = item;
    p.sender = sender;
    return p;
}

TEST(ZEvent, PostWithoutHandlersQueuesNothing) {
    ZEventProcessor processor;
    IntEvent e;
    // Post and Call both return false when the event has no handler, and Post then leaves neither
    // a queue entry nor a pending record behind.
    EXPECT_FALSE(e.Post(&processor, Item(1)));
    EXPECT_EQ(processor.GetQueueCount(), 0);
    EXPECT_EQ(e.GetPendingCount(), 0);
    EXPECT_FALSE(e.Call(Item(1)));
}

// The processor's queue holds the order across events while each event holds its own records.
// Taking the queue front to back must pair the second entry with b's only record and the third
// with a's second one.
TEST(ZEvent, PostedCallsRunInPostOrderAcrossEventsEachWithItsRecord) {
    ZEventProcessor processor;
    std::vector<std::string> log;
    Recorder ra(&log, "A"), rb(&log, "B");
    IntEvent a, b;
    a.AddHandler(&ra, &Recorder::OnItem);
    b.AddHandler(&rb, &Recorder::OnItem);
    ZObject sender;
    EXPECT_TRUE(a.Post(&processor, Item(1, &sender)));
    EXPECT_TRUE(b.Post(&processor, Item(2)));
    EXPECT_TRUE(a.Post(&processor, Item(3)));
    EXPECT_TRUE(a.Post(&processor, Item(4)));
    // Three of the four queue entries belong to a, and its record storage has grown to four
    // places. The processor counts the entries of both events, so it reports 4.
    EXPECT_EQ(a.GetPendingCount(), 3);
    EXPECT_EQ(a.GetPendingCapacity(), 4);
    EXPECT_EQ(processor.GetQueueCount(), 4);
    processor.ExecuteEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"A:1", "B:2", "A:3", "A:4"}));
    // A was called three times, and each record carried the address of the processor that ran it,
    // although Item did not set one.
    EXPECT_EQ(ra.processors, (std::vector<ZEventProcessor*>(3, &processor)));
    EXPECT_EQ(ra.senders[0], &sender);
    EXPECT_EQ(processor.GetQueueCount(), 0);
    // An emptied queue gives its storage back as well as its entries, both in the processor and in
    // the event.
    EXPECT_EQ(processor.GetQueueCapacity(), 0);
    EXPECT_EQ(a.GetPendingCapacity(), 0);
}

TEST(ZEvent, CallRunsHandlersInOrderWithNullProcessor) {
    std::vector<std::string> log;
    Recorder r1(&log, "H1"), r2(&log, "H2");
    IntEvent e;
    e.AddHandler(&r1, &Recorder::OnItem);
    e.AddHandler(&r2, &Recorder::OnItem);
    e.AddHandler(&r1, &Recorder::OnItem); // twice: runs twice
    // Never executes anything here; its address only gives the record a non-null processor that
    // Call has to replace with null.
    ZEventProcessor processor;
    auto p = Item(5);
    p.processor = &processor; // Call clears it
    EXPECT_TRUE(e.Call(p));
    EXPECT_EQ(log, (std::vector<std::string>{"H1:5", "H2:5", "H1:5"}));
    EXPECT_EQ(r1.processors[0], nullptr);
    // The event holds three handler entries, two of them for r1, but r1 lists the event once. The
    // two counts must not be mixed up when handlers are removed.
    EXPECT_EQ(r1.GetEventCount(), 1) << "an event is remembered once per target";
}

// Adds a late handler to the event from inside a handler.
class Adder : public ZEventTarget {
public:
    IntEvent* event = nullptr;
    Recorder* late = nullptr;
    ZEventProcessor* repost = nullptr;
    void OnItem(ZOnItemParams<int32_t>* p) {
        // Adds the late recorder on the first call only, because the pointer is cleared right
        // after. Otherwise each further call would add one more entry.
        if (late) event->AddHandler(late, &Recorder::OnItem);
        late = nullptr;
        // Posts the next number until 3 is reached: item 1 posts 2, item 2 posts 3, and item 3
        // posts nothing, so the chain ends by itself.
        if (repost && p->item < 3) event->Post(repost, Item(p->item + 1));
    }
};

// Call and Execute treat a growing handler list differently. Call reaches a handler appended while
// it runs, whereas Execute stops at the handlers that were there when the call began.
TEST(ZEvent, AHandlerAddedDuringCallRunsInThatPassButNotDuringExecute) {
    std::vector<std::string> log;
    Recorder late(&log, "late");
    {
        IntEvent e;
        Adder adder;
        adder.event = &e;
        adder.late = &late;
        e.AddHandler(&adder, &Adder::OnItem);
        e.Call(Item(1));
        EXPECT_EQ(log, (std::vector<std::string>{"late:1"}));
    }
    // The first event is gone by now and has disconnected itself from the late recorder, so the
    // second half starts with an empty log and a recorder that belongs to no event.
    log.clear();
    {
        ZEventProcessor processor;
        IntEvent e;
        Adder adder;
        adder.event = &e;
        adder.late = &late;
        e.AddHandler(&adder, &Adder::OnItem);
        e.Post(&processor, Item(1));
        processor.ExecuteEvents();
        EXPECT_TRUE(log.empty());
        // The handler missed by the running pass was still added, and the next delivery reaches
        // it.
        e.Call(Item(2));
        EXPECT_EQ(log, (std::vector<std::string>{"late:2"}));
    }
}

// The queue starts as e:1, b:9. Running e:1 appends e:2 behind b:9, and running e:2 appends e:3,
// so the log reads A:1, B:9, A:2, A:3 within one ExecuteEvents.
TEST(ZEvent, AHandlerThatPostsToItsOwnEventRunsInTheSamePassAfterEarlierCalls) {
    ZEventProcessor processor;
    std::vector<std::string> log;
    Recorder other(&log, "B");
    IntEvent e, b;
    Adder adder;
    adder.event = &e;
    adder.repost = &processor;
    Recorder watch(&log, "A");
    e.AddHandler(&watch, &Recorder::OnItem);
    e.AddHandler(&adder, &Adder::OnItem);
    b.AddHandler(&other, &Recorder::OnItem);
    e.Post(&processor, Item(1));
    b.Post(&processor, Item(9));
    processor.ExecuteEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"A:1", "B:9", "A:2", "A:3"}));
}

// Removes a target's handlers from inside the first handler.
class Remover : public ZEventTarget {
public:
    IntEvent* event = nullptr;
    ZEventTarget* victim = nullptr;
    // Runs while the event is walking its handler list, so the removal changes the list under the
    // running pass.
    void OnItem(ZOnItemParams<int32_t>*) { event->RemoveTarget(victim); }
};

TEST(ZEvent, AHandlerRemovedDuringExecuteIsNotCalledAnyMore) {
    ZEventProcessor processor;
    std::vector<std::string> log;
    Recorder victim(&log, "V");
    IntEvent e;
    Remover remover;
    remover.event = &e;
    remover.victim = &victim;
    // The remover has to be added first: handlers run in the order they were added, and the victim
    // must still be waiting for its turn when it is removed.
    e.AddHandler(&remover, &Remover::OnItem);
    e.AddHandler(&victim, &Recorder::OnItem);
    e.Post(&processor, Item(1));
    processor.ExecuteEvents();
    EXPECT_TRUE(log.empty());
    // Removal clears both sides of the connection. The victim no longer lists the event, and the
    // event keeps only the remover's entry.
    EXPECT_EQ(victim.GetEventCount(), 0);
    EXPECT_EQ(e.GetHandlerCount(), 1);
}

// Deletes a target whose handlers come later in the same pass.
class Destroyer : public ZEventTarget {
public:
    Recorder* victim = nullptr;
    void OnItem(ZOnItemParams<int32_t>*) {
        delete victim;
        // Each later call deletes a null pointer, which does nothing, so the second posted item
        // passes through here without effect.
        victim = nullptr;
    }
};

TEST(ZEvent, AHandlerDestroyingALaterTargetEndsItsCallsAndTheRestStillRun) {
    ZEventProcessor processor;
    std::vector<std::string> log;
    Destroyer destroyer;
    // The destroyer owns this recorder and deletes it from its handler, so the test itself must
    // not delete it or use the pointer after ExecuteEvents.
    destroyer.victim = new Recorder(&log, "V");
    Recorder keeper(&log, "K");
    IntEvent e;
    e.AddHandler(&destroyer, &Destroyer::OnItem);
    e.AddHandler(destroyer.victim, &Recorder::OnItem);
    // Two entries for one target: deleting it has to drop both from the middle of the list without
    // skipping the keeper that follows them.
    e.AddHandler(destroyer.victim, &Recorder::OnOther);
    e.AddHandler(&keeper, &Recorder::OnItem);
    e.Post(&processor, Item(1));
    e.Post(&processor, Item(2));
    processor.ExecuteEvents(); // ASan reports any call into the deleted target
    EXPECT_EQ(log, (std::vector<std::string>{"K:1", "K:2"}));
    // Four handlers were added; the destroyer and the keeper remain.
    EXPECT_EQ(e.GetHandlerCount(), 2);
}

TEST(ZEvent, TargetsComingAndGoingOnAnotherThreadDuringExecute) {
    // The handler list changes between any two calls of a pass: no call reads past the list, and
    // the handlers that stay are each called exactly once per pass.
    constexpr int Passes = 3000;
    ZEventProcessor processor;
    // Each recorder has a log of its own. The handlers run on the thread that calls ExecuteEvents,
    // so the changing thread never touches these vectors.
    std::vector<std::string> firstLog, secondLog, churnLog;
    Recorder first(&firstLog, "A"), second(&secondLog, "B"), churn(&churnLog, "C");
    IntEvent e;
    e.AddHandler(&first, &Recorder::OnItem);
    e.AddHandler(&second, &Recorder::OnItem);
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        while (!stop) {
            e.AddHandler(&churn, &Recorder::OnOther);
            e.AddHandler(&churn, &Recorder::OnItem);
            // One call removes both entries of the target. As each round of the loop ends here, no
            // churn entry is left once the thread has been joined, which the final count of 2
            // relies on.
            e.RemoveTarget(&churn);
        }
    });
    for (int n = 0; n < Passes; ++n) {
        e.Post(&processor, Item(n));
        processor.ExecuteEvents();
    }
    stop = true;
    changer.join();
    // The size catches both errors at once: a skipped handler leaves it below 3000, a repeated one
    // raises it above. The churn log is not checked, since its length depends on timing.
    EXPECT_EQ(firstLog.size(), size_t(Passes));
    EXPECT_EQ(secondLog.size(), size_t(Passes));
    EXPECT_EQ(e.GetHandlerCount(), 2);
}

// A target whose handler notes whether it was called after its removal had returned.
class Watched : public ZEventTarget {
public:
    // The two uses differ in how the end of a target is announced. A target that is removed and
    // added again sets its own flag, while one that is destroyed is known by its id in a counter
    // that outlives it.
    explicit Watched(std::atomic<int>* late, std::atomic<int64_t>* retired = nullptr, int64_t id = 0)
        : late_(late), retired_(retired), id_(id) {}
    // Destroyed on another thread than the one running its handler.
    ~Watched() override { DisconnectEvents(); }
    void OnItem(ZOnItemParams<int32_t>*) {
        // Ids are handed out in rising order and stored after the delete, so retired >= id means
        // that this target's destructor has already returned. With retired at 7, a call on target
        // 7 or an earlier one counts as late.
        if (removed.load() || (retired_ && retired_->load() >= id_)) ++*late_;
        // A little work, so that the other thread often acts while the handler runs.
        for (volatile int i = 0; i < 200; ++i) {
        }
        ++calls;
        // The second look catches a removal that returned while the handler was in the middle of
        // its work, which the first look cannot see.
        if (removed.load() || (retired_ && retired_->load() >= id_)) ++*late_;
    }
    std::atomic<bool> removed{false};
    int calls = 0;

private:
    std::atomic<int>* late_;
    std::atomic<int64_t>* retired_;
    int64_t id_;
};

TEST(ZEvent, NoHandlerRunsAfterItsTargetWasRemovedOrDestroyedOnAnotherThread) {
    // One thread removes a target's handlers, another destroys whole targets, while this one
    // posts and executes: once RemoveTarget or the destructor returned, no handler of the target
    // is running or starts (AddressSanitizer would also see a call into a destroyed one).
    constexpr int Passes = 4000, Rounds = 20000;
    ZEventProcessor processor;
    std::atomic<int> late{0};
    std::atomic<int64_t> retired{0};
    std::vector<std::string> log;
    Recorder keeper(&log, "K");
    IntEvent e;
    e.AddHandler(&keeper, &Recorder::OnItem);
    Watched removed(&late);
    std::atomic<bool> stop{false};
    std::atomic<int> removals{0}, deletions{0};
    std::thread remover([&] {
        while (!stop) {
            // The flag must be cleared before the handler is added, or a correct call arriving at
            // once would be counted as late.
            removed.removed = false;
            e.AddHandler(&removed, &Watched::OnItem);
            std::this_thread::yield();
            e.RemoveTarget(&removed);
            // Set only after RemoveTarget has returned, since a handler may rightly still be
            // running until then. Setting it earlier would report calls that are allowed.
            removed.removed = true;
            ++removals;
        }
    });
    std::thread destroyer([&] {
        for (int64_t id = 1; !stop; ++id) {
            auto* t = new Watched(&late, &retired, id);
            e.AddHandler(t, &Watched::OnItem);
            std::this_thread::yield();
            delete t;
            // The id is published after the delete for the same reason: calls that the destructor
            // is still waiting for are not late.
            retired = id;
            ++deletions;
        }
    });
    // Until both threads have gone round often enough, whatever the machine's load.
    int passes = 0;
    // All three conditions have to be met: at least 4000 passes here and 20000 rounds in each of
    // the other threads. The number of passes therefore varies from run to run and is kept for the
    // check on the log.
    for (; passes < Passes || removals < Rounds || deletions < Rounds; ++passes) {
        e.Post(&processor, Item(passes));
        processor.ExecuteEvents();
    }
    stop = true;
    remover.join();
    destroyer.join();
    processor.ExecuteEvents();
    EXPECT_EQ(late.load(), 0);
    // The keeper stays connected throughout and must have been called exactly once for each posted
    // item, however often its neighbours in the list changed.
    EXPECT_EQ(log.size(), size_t(passes));
    EXPECT_EQ(e.GetHandlerCount(), 1);
}

// Removes its own handler and then waits for another thread to destroy it: the destroying thread
// must not wait for the call that removed itself, only for it to end.
TEST(ZEvent, AnEventDestroyedOnAnotherThreadWaitsForTheRunningPass) {
    ZEventProcessor processor;
    // Allocated on the heap because another thread deletes it while this one is still executing
    // its handler.
    auto* e = new IntEvent;
    std::atomic<bool> inHandler{false}, destroyed{false};
    std::atomic<int> afterDestroy{0};
    class Slow : public ZEventTarget {
    public:
        std::atomic<bool>* inHandler;
        std::atomic<bool>* destroyed;
        std::atomic<int>* afterDestroy;
        void OnItem(ZOnItemParams<int32_t>*) {
            *inHandler = true;
            // The destroying thread has started; the event must stay alive until the pass ends.
            for (int i = 0; i < 2000 && !*destroyed; ++i)
                std::this_thread::yield();
            // The wait gives up after 2000 yields, because the flag cannot be set while the delete
            // is correctly held back. Seeing the flag here means that the event was destroyed
            // under its running handler.
            if (*destroyed) ++*afterDestroy;
        }
    } slow;
    // A class declared inside a function cannot use that function's local variables, so the flags
    // are passed in as pointers.
    slow.inHandler = &inHandler;
    slow.destroyed = &destroyed;
    slow.afterDestroy = &afterDestroy;
    e->AddHandler(&slow, &Slow::OnItem);
    e->Post(&processor, Item(1));
    // Waiting for the handler to begin ensures that the delete falls into the running pass. The
    // second flag is set only after the delete has returned.
    std::thread killer([&] {
        while (!inHandler)
            std::this_thread::yield();
        delete e;
        destroyed = true;
    });
    // The event may be gone as soon as this returns, so from here on only the processor and the
    // local flags are used.
    processor.ExecuteEvents();
    killer.join();
    EXPECT_EQ(afterDestroy.load(), 0);
    EXPECT_EQ(processor.GetQueueCount(), 0);
}

// Posts from another thread while the pass runs: the pass ends with what was waiting at its start.
class Flooder : public ZEventTarget {
public:
    IntEvent* event = nullptr;
    ZEventProcessor* processor = nullptr;
    int calls = 0;
    void OnItem(ZOnItemParams<int32_t>*) {
        ++calls;
        // The thread is joined before the handler returns, so its ten posts are in the queue while
        // the pass is still running. This would hang if posting from another thread had to wait
        // for the running handler to end.
        std::thread([this] {
            for (int i = 0; i < 10; ++i)
                event->Post(processor, Item(i));
        }).join();
    }
};

TEST(ZEventProcessor, APassRunsWhatWaitedAtItsStartAndWhatItsOwnHandlersPost) {
    ZEventProcessor processor;
    IntEvent e;
    Flooder flooder;
    flooder.event = &e;
    flooder.processor = &processor;
    e.AddHandler(&flooder, &Flooder::OnItem);
    e.Post(&processor, Item(0));
    e.Post(&processor, Item(1));
    processor.ExecuteEvents();
    // Two calls waited; each let another thread post ten more, which wait for the next pass.
    EXPECT_EQ(flooder.calls, 2);
    // Two calls times ten posts each. The event holds the same number of records as the processor
    // holds entries, since no other event uses this queue.
    EXPECT_EQ(processor.GetQueueCount(), 20);
    EXPECT_EQ(e.GetPendingCount(), 20);
    // Cancelling clears the event's records and takes its entries out of the processor's queue.
    e.CancelPending();
    EXPECT_EQ(processor.GetQueueCount(), 0);
}

TEST(ZEventProcessor, TakingFromALongQueueMovesEveryEntryAFewTimesAtMost) {
    // 100,000 calls of one event: with a queue that moves its rest down on every take this runs
    // for minutes; the pass also ends with both queues empty and their storage given back.
    constexpr int Calls = 100000;
    ZEventProcessor processor;
    IntEvent e;
    std::vector<std::string> log;
    Recorder r(&log);
    e.AddHandler(&r, &Recorder::OnItem);
    for (int n = 0; n < Calls; ++n)
        e.Post(&processor, Item(n));
    processor.ExecuteEvents();
    // ASSERT stops the test here if the count is wrong, because front and back must not be called
    // on an empty log.
    ASSERT_EQ(log.size(), size_t(Calls));
    EXPECT_EQ(log.front(), "R:0");
    EXPECT_EQ(log.back(), "R:" + std::to_string(Calls - 1));
    EXPECT_EQ(processor.GetQueueCount(), 0);
    EXPECT_EQ(processor.GetQueueCapacity(), 0);
    EXPECT_EQ(e.GetPendingCapacity(), 0);
}

// The entries of the destroyed event lie between those of others: from 1, 2, 3, 4, 5 the items 2
// and 4 go, and 1, 3, 5 must keep their order.
TEST(ZEvent, DestroyingAnEventRemovesItsQueueEntriesAndKeepsTheOthersInOrder) {
    ZEventProcessor processor;
    std::vector<std::string> log;
    Recorder r(&log, "R");
    IntEvent a, c;
    a.AddHandler(&r, &Recorder::OnItem);
    c.AddHandler(&r, &Recorder::OnItem);
    {
        IntEvent doomed;
        doomed.AddHandler(&r, &Recorder::OnItem);
        a.Post(&processor, Item(1));
        doomed.Post(&processor, Item(2));
        c.Post(&processor, Item(3));
        doomed.Post(&processor, Item(4));
        a.Post(&processor, Item(5));
        EXPECT_EQ(r.GetEventCount(), 3);
    }
    EXPECT_EQ(r.GetEventCount(), 2) << "the target forgot the destroyed event";
    EXPECT_EQ(processor.GetQueueCount(), 3);
    processor.ExecuteEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"R:1", "R:3", "R:5"}));
}

TEST(ZEvent, DestroyingATargetDisconnectsItAlsoFromCallsPostedBefore) {
    ZEventProcessor processor;
    std::vector<std::string> log;
    Recorder keeper(&log, "K");
    IntEvent a, b;
    a.AddHandler(&keeper, &Recorder::OnItem);
    {
        // Declared in an inner scope so that its destructor runs after both posts but before
        // ExecuteEvents.
        Recorder doomed(&log, "D");
        a.AddHandler(&doomed, &Recorder::OnItem);
        a.AddHandler(&doomed, &Recorder::OnOther);
        b.AddHandler(&doomed, &Recorder::OnItem);
        a.Post(&processor, Item(1));
        b.Post(&processor, Item(2)); // b has no handler left when this runs
        // Three handler entries, but only two events, as a is counted once for both of its
        // handlers.
        EXPECT_EQ(doomed.GetEventCount(), 2);
    }
    EXPECT_EQ(a.GetHandlerCount(), 1);
    EXPECT_EQ(b.GetHandlerCount(), 0);
    processor.ExecuteEvents();
    // The call posted to a still runs for the handler that is left, and the one posted to b runs
    // for nobody. Handlers are thus looked up when a call runs, not when it is posted.
    EXPECT_EQ(log, (std::vector<std::string>{"K:1"}));
    EXPECT_FALSE(b.Call(Item(3)));
}

TEST(ZEvent, CancelPendingAndExecuteWithoutARecord) {
    ZEventProcessor processor;
    Recorder r;
    IntEvent e, other;
    e.AddHandler(&r, &Recorder::OnItem);
    other.AddHandler(&r, &Recorder::OnItem);
    e.Post(&processor, Item(1));
    other.Post(&processor, Item(2));
    e.Post(&processor, Item(3));
    e.CancelPending();
    EXPECT_EQ(e.GetPendingCount(), 0);
    // Only the two entries of the cancelled event leave the queue; the call of the other event
    // keeps its place.
    EXPECT_EQ(processor.GetQueueCount(), 1);
    processor.ExecuteEvents();
    EXPECT_EQ(r.own, (std::vector<std::string>{"R:2"}));
    // Cancelled twice: nothing to run; a later post runs once.
    e.Post(&processor, Item(4));
    e.Post(&processor, Item(5));
    e.CancelPending();
    e.Post(&processor, Item(6));
    processor.ExecuteEvents();
    EXPECT_EQ(r.own, (std::vector<std::string>{"R:2", "R:6"}));
    try {
        // Execute takes the event's first pending record, so calling it directly with none waiting
        // throws instead of running handlers with an empty record.
        e.Execute();
        FAIL();
    } catch (const ZException& ex) {
        EXPECT_EQ(S(ex.GetMessage()), "Index out of range.");
    }
}

TEST(ZEvent, PendingTextRecordsAreCopiesThatOutliveTheirSource) {
    ZEventProcessor processor;
    Recorder r;
    ZEvent<ZOnStringParams> e;
    e.AddHandler(&r, &Recorder::OnText);
    for (int i = 0; i < 5; ++i) {
        ZOnStringParams p;
        p.text = ZString::FromInt64(i * 1111); // an owned text, released when p goes
        e.Post(&processor, p);
    }
    {
        ZEvent<ZOnStringParams> dropped; // destroyed with pending texts: they are released
        dropped.AddHandler(&r, &Recorder::OnText);
        ZOnStringParams p;
        p.text = ZString::FromInt64(77);
        // The same record is posted twice, and the event is destroyed with both copies waiting.
        // These texts never reach the recorder, so it ends up with the five others only.
        dropped.Post(&processor, p);
        dropped.Post(&processor, p);
    }
    processor.ExecuteEvents();
    ASSERT_EQ(r.texts.size(), 5u);
    EXPECT_EQ(S(r.texts[4]), "4444");
    // A count of 1 means that the recorder's copy is the last one. A pending record that was not
    // released would still hold a reference.
    EXPECT_EQ(r.texts[4].GetRefCount(), 1) << "the pending copy was released";
}

TEST(ZEvent, RelayKeepsTheDelivery) {
    ZEventProcessor processor;
    std::vector<std::string> log;
    Recorder r(&log, "R");
    IntEvent source, relayed;
    // An event is itself a target, so its Relay method can be the handler of another event. The
    // processor in the record decides how it passes the call on: null calls directly, anything
    // else posts to that processor.
    source.AddHandler(&relayed, &IntEvent::Relay);
    relayed.AddHandler(&r, &Recorder::OnItem);
    ZObject sender;

    source.Call(Item(1, &sender));
    EXPECT_EQ(log, (std::vector<std::string>{"R:1"}));
    EXPECT_EQ(r.processors.back(), nullptr);
    EXPECT_EQ(processor.GetQueueCount(), 0);

    source.Post(&processor, Item(2, &sender));
    processor.ExecuteEvents(); // runs the source, which posts the relayed call, which runs too
    // One ExecuteEvents is enough for both steps, because the relayed call is posted by a handler
    // of the running pass.
    EXPECT_EQ(log, (std::vector<std::string>{"R:1", "R:2"}));
    EXPECT_EQ(r.processors.back(), &processor);
    EXPECT_EQ(r.senders.back(), &sender);
}

class ShortcutRecorder : public ZEventTarget {
public:
    // All three registrations share this method; the user value comes from the shortcut given with
    // each handler and shows which of them matched.
    void OnKey(ZOnKeyboardShortcutParams* p) { values.push_back(int(p->userValue1)); }
    std::vector<int> values;
};

TEST(ZOnKeyboardShortcut, MatchRulesAndPerHandlerUserValues) {
    ZEventProcessor processor;
    ShortcutRecorder r;
    ZOnKeyboardShortcut e;
    ZKeyboardShortcut exact;
    exact.keyCode = 65;
    exact.modifiers = ZKeyboardShortcut::Control;
    exact.userValue1 = 1;
    // Each variant is a copy of the exact shortcut and differs in one rule besides its user value,
    // so the values that ran name the rule that let the key through.
    ZKeyboardShortcut atLeast = exact;
    atLeast.atLeast = 1;
    atLeast.userValue1 = 2;
    ZKeyboardShortcut preview = exact;
    preview.stage = 1;
    preview.userValue1 = 3;
    e.AddHandler(&r, &ShortcutRecorder::OnKey, exact);
    e.AddHandler(&r, &ShortcutRecorder::OnKey, atLeast);
    e.AddHandler(&r, &ShortcutRecorder::OnKey, preview);

    struct Case {
        const char* name;
        int32_t key;
        uint8_t modifiers, stage;
        bool posted;
        std::vector<int> ran;
    } cases[] = {
        {"Control with the left button: the button bit is cleared", 65, 17, 0, true, {1, 2}},
        {"Control and Shift: only the at-least handler", 65, 80, 0, true, {2}},
        {"no modifiers: nothing matches", 65, 0, 0, false, {}},
        {"another key", 66, 16, 0, false, {}},
        {"the preview stage", 65, 16, 1, true, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.values.clear();
        ZOnKeyboardShortcutParams p;
        p.keyCode = c.key;
        p.modifiers = c.modifiers;
        p.stage = c.stage;
        EXPECT_EQ(e.Post(&processor, p), c.posted);
        // However many handlers match, one post makes one queue entry, and a key that matches none
        // makes no entry at all.
        EXPECT_EQ(processor.GetQueueCount(), c.posted ? 1 : 0);
        processor.ExecuteEvents();
        EXPECT_EQ(r.values, c.ran);
    }
    EXPECT_TRUE(e.HasShortcut(65, 16 | 2));
    EXPECT_TRUE(e.HasShortcut(65, 16 | 64));
    // Shift alone lacks the Control bit that both normal-stage handlers ask for.
    EXPECT_FALSE(e.HasShortcut(65, 64));
}

// Four threads post numbered records while this thread empties the queue.
class SequenceChecker : public ZEventTarget {
public:
    void OnItem(ZOnItemParams<int32_t>* p) {
        // The upper half of the item is the thread and the lower 16 bits are its running number:
        // thread 2 with number 5 is sent as 131077. The numbers must stay below 65536, which 2000
        // per thread does.
        int thread = p->item >> 16, n = p->item & 0xFFFF;
        if (n != next[thread]) ++outOfOrder;
        // Continues from the number just seen, so a single gap counts once and not again for each
        // record after it.
        next[thread] = n + 1;
        ++runs;
    }
    int next[4] = {0, 0, 0, 0};
    int outOfOrder = 0;
    int runs = 0;
};

TEST(ZEventProcessor, FourPostingThreadsWhileTheGuiThreadEmptiesTheQueue) {
    constexpr int PerThread = 2000;
    ZEventProcessor processor;
    SequenceChecker checker;
    // Each thread alternates between two events, so its numbers stay in order only if the
    // processor keeps the order across events, not just within one.
    IntEvent events[2];
    for (IntEvent& e : events)
        e.AddHandler(&checker, &SequenceChecker::OnItem);
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int n = 0; n < PerThread; ++n)
                events[n % 2].Post(&processor, Item((t << 16) | n));
            ++finished;
        });
    while (finished.load() < 4)
        processor.ExecuteEvents();
    for (std::thread& t : posters)
        t.join();
    // The last posts may have come in after the last pass of the loop had begun, so one more pass
    // is needed once all threads have ended.
    processor.ExecuteEvents();
    EXPECT_EQ(checker.runs, 4 * PerThread);
    EXPECT_EQ(checker.outOfOrder, 0);
    for (int next : checker.next)
        EXPECT_EQ(next, PerThread);
}

} // namespace
