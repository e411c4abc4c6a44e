// opponent/hand_over.h - the one-slot mailbox through which a searched move reaches the match,
// and the staleness rule that stops searches nobody waits for any more.
//
// How the match controller uses it (main thread only):
//   - New game: call NewGame() once, before the new game's first turn starts (it replaces the
//     bare `gameIndex += 1`). A computer that opens then searches with the new game's ticket.
//   - Undo: call AbandonTurn() before Bot::Reset, the replay of the restored board and
//     Kolumo_RestartTurn(). The undone turn's search stops and can never publish; a column it
//     already published and that waits in the mailbox is dropped by the next Take().
//   - Leaving the match scene (its OnDestroy): call AbandonTurn(). Nothing the running search
//     finds is played afterwards, and the search stops instead of running out its time.
//   - Every frame: `if (const std::optional<int32_t> column = Take()) Kolumo_BotMove(*column);`
//     Take() already drops columns of an earlier game or turn; the controller still ignores a
//     column while no game is being played.
//   - A computer side's turn start (Player::Kolumo_StartTurn and Kolumo_RestartTurn) calls
//     Kolumo::Bot::StartSearchTask(), which takes the ticket with BeginSearch(). The controller
//     never calls BeginSearch() itself.
//
// Staleness is per turn: a search is valid for the ticket it was started with, a game index and
// a turn index. The turn index moves on at every new game, every AbandonTurn() and every search
// start, so a search is stale as soon as its game is replaced, its turn is undone, the match is
// left or a newer search has been started. A stale search stops its trees within an iteration
// (the bridge polls Current() from the tree threads) and publishes nothing.
//
// Concurrency: gameIndex and turnIndex are written on the main thread only. A search task
// publishes its column with its ticket: first the two ticket fields, then playerMove with
// release ordering. The main thread takes playerMove once per frame with an acquire exchange, so
// whoever sees a column also sees the ticket of its own search. The check and the stores of a
// publish, and the exchange and the check of a take, are each done under one small lock: a stale
// search that passed its check just before an abandon cannot interleave with the present
// search's publish, and a take never pairs one search's column with another's ticket.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace Engine::Scene::Match {

// The turn a search was started for.
struct SearchTicket {
  int32_t game = 0;
  int32_t turn = 0;
  // Any thread: still the game and turn being played. Two relaxed loads, cheap enough to ask
  // after every iteration of a tree.
  bool Current() const;
};

// The match controller derives from this, so the fields read as Main::gameIndex and so on.
struct MatchHandOver {
  static inline std::atomic<int32_t> gameIndex{0};
  static inline std::atomic<int32_t> turnIndex{0};
  static inline std::atomic<int32_t> playerMove{-1};
  static inline std::atomic<int32_t> playerMoveGameIndex{0};
  static inline std::atomic<int32_t> playerMoveTurnIndex{0};
  static inline std::mutex mailbox;

  // Main thread: every field as at program load (tests).
  static void Reset() {
    const std::lock_guard lock(mailbox);
    gameIndex.store(0, std::memory_order_relaxed);
    turnIndex.store(0, std::memory_order_relaxed);
    playerMove.store(-1, std::memory_order_relaxed);
    playerMoveGameIndex.store(0, std::memory_order_relaxed);
    playerMoveTurnIndex.store(0, std::memory_order_relaxed);
  }

  // Main thread: a new game begins. Every earlier search is stale from here on.
  static void NewGame() {
    const std::lock_guard lock(mailbox);
    gameIndex.fetch_add(1, std::memory_order_relaxed);
    turnIndex.fetch_add(1, std::memory_order_relaxed);
  }

  // Main thread: the running turn is taken back (undo) or the match is left. Every earlier search
  // is stale from here on; the game index stays.
  static void AbandonTurn() {
    const std::lock_guard lock(mailbox);
    turnIndex.fetch_add(1, std::memory_order_relaxed);
  }

  // Main thread, when a computer turn starts its search: the ticket of that search. Any search
  // started before is stale from here on (only one search is wanted at a time).
  static SearchTicket BeginSearch() {
    const std::lock_guard lock(mailbox);
    const int32_t turn = turnIndex.fetch_add(1, std::memory_order_relaxed) + 1;
    return SearchTicket{gameIndex.load(std::memory_order_relaxed), turn};
  }

  // Background task: hands over `column`, searched with `ticket`. A stale search publishes
  // nothing: its column would be dropped anyway, and publishing it could overwrite the present
  // turn's move while that waits to be taken. A negative column is no move and is not published.
  static void Publish(const SearchTicket& ticket, int32_t column) {
    const std::lock_guard lock(mailbox);
    if (column < 0 || !ticket.Current()) return;
    playerMoveGameIndex.store(ticket.game, std::memory_order_relaxed);
    playerMoveTurnIndex.store(ticket.turn, std::memory_order_relaxed);
    playerMove.store(column, std::memory_order_release);
  }

  // Main thread, once per frame: empties the mailbox and returns its column when it belongs to
  // the present game and turn; a column of an earlier game or turn is dropped.
  static std::optional<int32_t> Take() {
    const std::lock_guard lock(mailbox);
    const int32_t move = playerMove.exchange(-1, std::memory_order_acquire);
    if (move == -1) return std::nullopt;
    const SearchTicket ticket{playerMoveGameIndex.load(std::memory_order_relaxed),
                              playerMoveTurnIndex.load(std::memory_order_relaxed)};
    if (!ticket.Current()) return std::nullopt;
    return move;
  }
};

inline bool SearchTicket::Current() const {
  return game == MatchHandOver::gameIndex.load(std::memory_order_relaxed) &&
         turn == MatchHandOver::turnIndex.load(std::memory_order_relaxed);
}

}  // namespace Engine::Scene::Match
