// controller/hand_over.h - the one-slot mailbox through which a searched move reaches the match.
//
// Concurrency: gameIndex is written on the main thread only, one step per new game, before that
// game's first turn starts. A search task keeps the gameIndex of the turn that started it and
// publishes its column with that index: first playerMoveGameIndex, then playerMove with release
// ordering. The main thread takes playerMove once per frame with an acquire exchange, so whoever
// sees a column also sees the index of its own search.
// The search of an abandoned game can still be publishing when the new game's search does, so
// the check and the two stores of a publish, and the exchange and the check of a take, are each
// done under one small lock: the two stores of two publishers never interleave, and a take never
// pairs one search's column with another's index. Each holds it for a few instructions.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace Engine::Scene::Match {

// The match controller derives from this, so the fields read as Main::gameIndex and so on.
struct MatchHandOver {
  static inline std::atomic<int32_t> gameIndex{0};
  static inline std::atomic<int32_t> playerMove{-1};
  static inline std::atomic<int32_t> playerMoveGameIndex{0};
  static inline std::mutex mailbox;

  // Background task: hands over `column`, searched for the game `searchGameIndex`. A search of a
  // game that has been replaced meanwhile publishes nothing: its column would be dropped anyway,
  // and publishing it could overwrite the present game's move while that waits to be taken.
  static void Publish(int32_t searchGameIndex, int32_t column) {
    const std::lock_guard lock(mailbox);
    if (searchGameIndex != gameIndex.load(std::memory_order_acquire)) return;
    playerMoveGameIndex.store(searchGameIndex, std::memory_order_relaxed);
    playerMove.store(column, std::memory_order_release);
  }

  // Main thread, once per frame: empties the mailbox and returns its column when it belongs to
  // the present game; a column of an earlier game is dropped.
  static std::optional<int32_t> Take() {
    const std::lock_guard lock(mailbox);
    const int32_t move = playerMove.exchange(-1, std::memory_order_acquire);
    if (move == -1) return std::nullopt;
    if (playerMoveGameIndex.load(std::memory_order_relaxed) !=
        gameIndex.load(std::memory_order_relaxed)) {
      return std::nullopt;
    }
    return move;
  }
};

}  // namespace Engine::Scene::Match
