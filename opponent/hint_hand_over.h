// opponent/hint_hand_over.h - the one-slot mailbox through which a hint reaches the match.
//
// A hint is asked for in a person's turn and searched on a background task, like the computer's
// move, but through a mailbox of its own: a hint is never played. The match controller (main
// thread) asks with Bot::StartHintTask(), which takes a ticket with Begin(); it calls Cancel()
// on every move, undo, restart, look back and when the match is left, so a hint that arrives
// later is dropped; and it calls Take() once a frame. A hint search polls its ticket and stops
// soon once it is stale.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "opponent/levels.h"

namespace Kolumo {

struct Hint {
  int32_t column = -1;
  // With best play, what the column makes of the game for the person: known only where the
  // solver proved it (always on 7x6 four in a row once the book is there).
  Outcome outcome = Outcome::Unknown;
};

struct HintTicket {
  int32_t id = 0;
  bool Current() const;
};

class HintHandOver {
 public:
  // Main thread: a new hint is wanted; every earlier one is stale.
  static HintTicket Begin() {
    const std::lock_guard lock(mutex_);
    return HintTicket{index_.fetch_add(1, std::memory_order_relaxed) + 1};
  }
  // Main thread: the position changed or the match is left; a running hint is stale.
  static void Cancel() {
    const std::lock_guard lock(mutex_);
    index_.fetch_add(1, std::memory_order_relaxed);
    waiting_.reset();
  }
  // Main thread: whether a hint search is wanted and not answered yet.
  static bool Pending() { return pending_.load(std::memory_order_relaxed) == Index(); }
  // Background task: the answer for `ticket`; dropped when the ticket is stale.
  static void Publish(const HintTicket& ticket, const Hint& hint) {
    const std::lock_guard lock(mutex_);
    if (!ticket.Current() || hint.column < 0) return;
    waiting_ = hint;
  }
  // Main thread, once a frame: the hint of the present ticket, once.
  static std::optional<Hint> Take() {
    const std::lock_guard lock(mutex_);
    std::optional<Hint> hint = waiting_;
    waiting_.reset();
    if (hint) pending_.store(-1, std::memory_order_relaxed);
    return hint;
  }
  // Main thread: as at program load (tests).
  static void Reset() {
    const std::lock_guard lock(mutex_);
    index_.store(0, std::memory_order_relaxed);
    pending_.store(-1, std::memory_order_relaxed);
    waiting_.reset();
  }
  static int32_t Index() { return index_.load(std::memory_order_relaxed); }
  // Main thread: marks `ticket` as searching (Pending() until taken or cancelled).
  static void MarkPending(const HintTicket& ticket) {
    pending_.store(ticket.id, std::memory_order_relaxed);
  }

 private:
  static inline std::atomic<int32_t> index_{0};
  static inline std::atomic<int32_t> pending_{-1};
  static inline std::mutex mutex_;
  static inline std::optional<Hint> waiting_;
};

inline bool HintTicket::Current() const {
  return id == HintHandOver::Index();
}

}  // namespace Kolumo
