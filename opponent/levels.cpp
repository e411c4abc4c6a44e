#include "opponent/levels.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <unordered_map>

#include "opponent/native/bot_kolumo.h"
#include "opponent/native/bot_mcts.h"
#include "opponent/solver/opening_book.h"
#include "opponent/solver/solver.h"
#include "platform/services.h"
#include "platform/site_file.h"

namespace Kolumo {

namespace {

using Clock = std::chrono::steady_clock;

// Levels 1 to 5 with vary on: moves within this share of the chosen move's visits count as equal.
constexpr double VARY_VISIT_SHARE = 0.05;
constexpr double VARY_RATE_POINTS = 0.05;
// The Beginner's habits.
constexpr double BEGINNER_TAKES_WIN = 0.6;
constexpr double BEGINNER_BLOCKS = 0.1;
constexpr int32_t BEGINNER_GLANCE = 200;  // playouts of its one small tree
constexpr double BEGINNER_GLANCE_WEIGHT = 0.05;
constexpr double BEGINNER_CENTRE_WEIGHT = 0.15;
constexpr double BEGINNER_NOISE = 0.5;
// The Master's time that the solver may take before the tree search does. On 7x6 the slowest
// moves just past the book take the solver seconds on a slow core, and the tree search's last
// half second there is only a stopgap.
constexpr double SOLVER_SHARE = 0.5;
constexpr double STANDARD_SOLVER_SHARE = 0.9;
// The solver's table: 2^21 slots, 17 MB, kept between moves by the pool. Small enough to stay
// in a large cache, which saves more time than a bigger table's fewer nodes.
constexpr int SOLVER_TABLE_LOG2 = 21;
// Off the standard board, an opponent's reply that lets the Master win with this many stones or
// fewer counts as plainly bad: no trap to set.
constexpr int TRAP_PLAIN_LOSS_STONES = 3;
// The plain search that stands for the opponent there: trees and iterations a tree (about a
// quarter of a second on two desktop cores for each of the Master's candidate moves). Deep trees
// foresee a searching player's choice far better than many shallow ones of the same cost: on 120
// 6x5 positions, 2 trees of 480,000 named the Expert's move in 115, 8 of 60,000 in 99. Its own
// seeds, so that it is a player of that size, not a copy of any level.
constexpr int32_t TRAP_MODEL_TREES = 2;
constexpr int32_t TRAP_MODEL_ITERATIONS = 480'000;
constexpr uint64_t TRAP_MODEL_SEED = 0x5eed0f7a9ULL;
// Where no move tempts the opponent this much (percent of the plain search's visits), the
// Master looks further on, up to this many exchanges of the opponent's good replies and our
// answers: most traps a searching player falls into are set a move or two before they show. The
// plain search's tree shows how it leans there, along the lines it visited at least this often.
constexpr int TRAP_DEEPER_BELOW = 50;
constexpr int TRAP_EXCHANGES = 2;
constexpr int64_t TRAP_LINE_VISITS = 20'000;
// The most tempting of our answers further on leans a little to throwing by chance alone (fewer
// visits look around more): a lean counts from this share.
constexpr int TRAP_LATER_FLOOR = 10;

uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

uint64_t HashMoves(const GameRecord& game) {
  uint64_t h = Mix(static_cast<uint64_t>(game.rows * 1000 + game.columns * 10 + game.win_row));
  for (int32_t m : game.moves)
    h = Mix(h ^ static_cast<uint64_t>(m + 1));
  return h;
}

// The seed of one move: the position alone with vary off, the game's seed and the move with it on.
uint64_t MoveSeed(const GameRecord& game, const PlayOptions& options) {
  return options.vary ? Mix(options.seed ^ Mix(game.moves.size() + 1)) : HashMoves(game);
}

native::ColumnGame ToGame(const GameRecord& record) {
  native::ColumnGame game(record.rows, record.columns, record.win_row);
  for (int32_t m : record.moves)
    game.drop_piece(m);
  return game;
}

bool Cancelled(const PlayOptions& options) {
  return options.cancel && options.cancel();
}

// ---- The book and the solvers -----------------------------------------------------------------

std::mutex assets_mutex;
std::string assets_folder =
#ifdef KOLUMO_SOURCE_ASSETS
    KOLUMO_SOURCE_ASSETS;
#else
    "assets";
#endif

const solver::OpeningBook* StandardBook() {
  static std::once_flag once;
  static std::optional<solver::OpeningBook> book;
  std::call_once(once, [] {
    std::string folder;
    {
      const std::lock_guard lock(assets_mutex);
      folder = assets_folder;
    }
#ifdef __EMSCRIPTEN__
    // The page preloads no book: it is fetched from the site the first time it is needed.
    (void)folder;
    const std::string path = "book/opening_7x6_win4.bin";
    const platform::SiteFile site = platform::FetchSiteFile(path);
    solver::LoadedBook loaded = site.error.empty() ? solver::OpeningBook::Parse(site.bytes)
                                                   : solver::LoadedBook{std::nullopt, site.error};
#else
    const std::string path = folder + "/book/opening_7x6_win4.bin";
    solver::LoadedBook loaded = solver::OpeningBook::Load(path);
#endif
    if (loaded.book && loaded.book->Width() == 7 && loaded.book->Height() == 6 &&
        loaded.book->WinLength() == 4) {
      book = std::move(loaded.book);
    } else {
      platform::LogWarning("The opening book " + path + " is not used (" +
                           (loaded.error.empty() ? "not a 7x6 book" : loaded.error) +
                           "): the Master solves the early moves itself.");
    }
  });
  return book ? &*book : nullptr;
}

std::mutex pool_mutex;
std::vector<std::unique_ptr<solver::Solver>>& SolverPool() {
  static std::vector<std::unique_ptr<solver::Solver>> pool;
  return pool;
}

// One solver for one call: from the pool when one is free, back into it afterwards, so its table
// carries over from move to move.
class SolverLease {
 public:
  SolverLease() {
    const std::lock_guard lock(pool_mutex);
    auto& pool = SolverPool();
    if (!pool.empty()) {
      solver_ = std::move(pool.back());
      pool.pop_back();
    }
    if (!solver_) {
      solver::Options o;
      o.table_log2 = SOLVER_TABLE_LOG2;
      solver_ = std::make_unique<solver::Solver>(o);
    }
  }
  ~SolverLease() {
    const std::lock_guard lock(pool_mutex);
    auto& pool = SolverPool();
    if (pool.size() < 2) pool.push_back(std::move(solver_));
  }
  SolverLease(const SolverLease&) = delete;
  SolverLease& operator=(const SolverLease&) = delete;
  solver::Solver& operator*() { return *solver_; }
  solver::Solver* operator->() { return solver_.get(); }

 private:
  std::unique_ptr<solver::Solver> solver_;
};

Outcome OutcomeOf(int score) {
  return score > 0 ? Outcome::Win : score < 0 ? Outcome::Loss : Outcome::Draw;
}

// The best of the scores of the columns that have room; below every score when none has.
int BestScore(const solver::ColumnScores& scores) {
  int best = -1000;
  for (const auto& score : scores)
    if (score) best = std::max(best, *score);
  return best;
}

// How hard a move that keeps a lost or drawn result leaves the game for the opponent. First
// how much of a plain searching player's attention (the tree search's visits, in percent) goes
// to the replies that throw the opponent's result away, now or an exchange or two later: that is
// the opponent the Master meets, and where such a search leans, a stronger one often leans too.
// Then the share of the replies that keep the opponent's result among those that are not plainly
// bad, fewer such replies, the solver's score, and last the centre.
struct Hardness {
  bool loses_at_once = false;  // the opponent wins with its next stone
  int tempted = 0;             // the plain search's chance of throwing, in percent
  int keeping = 0;
  int sensible = 1;
  int score = 0;  // the solver's, for the side to move

  // Whether this is as hard as `o` for the opponent, the centre aside.
  bool operator==(const Hardness& o) const {
    return loses_at_once == o.loses_at_once && tempted == o.tempted &&
           keeping * o.sensible == o.keeping * sensible && keeping == o.keeping && score == o.score;
  }
  bool HarderThan(const Hardness& o) const {
    if (loses_at_once != o.loses_at_once) return o.loses_at_once;
    if (tempted != o.tempted) return tempted > o.tempted;
    if (keeping * o.sensible != o.keeping * sensible)
      return keeping * o.sensible < o.keeping * sensible;
    if (keeping != o.keeping) return keeping < o.keeping;
    return score > o.score;
  }
};

int32_t CancelAsked(void* context) {
  const auto& cancel = *static_cast<const solver::Cancel*>(context);
  return cancel && cancel() ? 1 : 0;
}

// The opponent's side of a trap: the solver's scores of its replies (for it) and whether a reply
// keeps the result best play gives it, a win where we are lost (`lost`), else at least a draw.
struct Replies {
  solver::ColumnScores scores{};
  bool lost = false;
  bool Keeps(int score) const { return lost ? score > 0 : score >= 0; }
};

// A search's visits of the opponent's replies: all, and those of the replies that throw its
// result away.
struct Visits {
  int64_t all = 0;
  int64_t throwing = 0;
  int Percent() const { return all > 0 ? static_cast<int>(100 * throwing / all) : 0; }
};
Visits VisitsOf(const Replies& replies, const std::array<int64_t, native::max_board_size>& visits,
                int width) {
  Visits v;
  for (int r = 0; r < width; ++r) {
    const auto& reply = replies.scores[static_cast<std::size_t>(r)];
    if (!reply) continue;
    v.all += visits[static_cast<std::size_t>(r)];
    if (!replies.Keeps(*reply)) v.throwing += visits[static_cast<std::size_t>(r)];
  }
  return v;
}

// The plain search's look at each of `states`, with the lines the look further on reads, as
// many side by side as `threads` allow; nothing once cancelled.
std::optional<std::vector<native::SearchResult>> ModelLooks(
    std::span<const native::ColumnGame> states, int32_t threads, const solver::Cancel& cancel) {
  native::SearchOptions o;
  o.thread_count = TRAP_MODEL_TREES;
  o.max_iterations = TRAP_MODEL_ITERATIONS;
  o.max_time = 3600;
  o.seed_offset = TRAP_MODEL_SEED;
  o.line_depth = 2 * TRAP_EXCHANGES;
  o.line_min_visits = TRAP_LINE_VISITS / TRAP_MODEL_TREES;
  o.abandoned = &CancelAsked;
  o.abandoned_context = const_cast<solver::Cancel*>(&cancel);
  const std::size_t side_by_side =
      static_cast<std::size_t>(std::max(1, threads / TRAP_MODEL_TREES));
  std::vector<native::SearchResult> looks;
  for (std::size_t first = 0; first < states.size(); first += side_by_side) {
    const std::size_t n = std::min(side_by_side, states.size() - first);
    const std::vector<native::SearchResult> some =
        native::run_searches(states.subspan(first, n), o);
    if (cancel && cancel()) return std::nullopt;
    looks.insert(looks.end(), some.begin(), some.end());
  }
  return looks;
}

// Among the columns of `p` that keep its lost or drawn result (`scores`, the solver's), those
// hardest for the opponent, centre first; nothing once `nodes` solver nodes are spent or the
// solve is cancelled. A won position is not asked: there the fastest win is kept. The plain
// searches run side by side on `threads` threads.
std::optional<std::vector<int32_t>> HardestColumns(solver::Solver& s, const GameRecord& game,
                                                   const solver::Position& p,
                                                   const solver::ColumnScores& scores, int best,
                                                   uint64_t nodes, int32_t threads,
                                                   const solver::Cancel& cancel) {
  assert(best <= 0);
  const auto keeps_mine = [](int best_score, int score) { return best_score < 0 || score == 0; };
  uint64_t left = nodes;
  // The replies to each position scored so far: the look further on meets its positions again
  // at every depth it tries, and now and then by another order of the same stones.
  std::unordered_map<uint64_t, Replies> scored_replies;
  // The replies of the side to move in `child`, scored within what is left of the nodes.
  const auto replies_to = [&](const solver::Position& child) -> std::optional<Replies> {
    if (const auto known = scored_replies.find(child.Key()); known != scored_replies.end())
      return known->second;
    if (left == 0) return std::nullopt;
    s.SetNodeBudget(left);
    const std::optional<solver::ColumnScores> scored = s.ScoreColumns(child, cancel);
    s.SetNodeBudget(0);
    if (!scored) return std::nullopt;
    left -= std::min(left, s.Nodes());
    const Replies replies{*scored, BestScore(*scored) > 0};
    scored_replies.emplace(child.Key(), replies);
    return replies;
  };
  struct Candidate {
    int32_t column;
    Hardness hardness;
    Replies replies;
  };
  std::vector<Candidate> candidates;
  // The candidates the plain search looks at (by index), and the positions it looks at.
  std::vector<std::size_t> looked;
  std::vector<solver::Position> children;
  std::vector<native::ColumnGame> states;
  const native::ColumnGame now = ToGame(game);
  const std::array<int, solver::bits::kMaxWidth> order = solver::bits::CentreOrder(p.Width());
  for (int i = 0; i < p.Width(); ++i) {
    const int c = order[static_cast<std::size_t>(i)];
    const auto& score = scores[static_cast<std::size_t>(c)];
    if (!score || !keeps_mine(best, *score)) continue;
    Candidate candidate{c, {}, {}};
    Hardness& h = candidate.hardness;
    h.score = *score;
    solver::Position child = p;
    child.Play(c);
    if (child.CanWinNext()) {
      h.loses_at_once = true;
    } else if (!child.IsOver()) {
      const std::optional<Replies> replies = replies_to(child);
      if (!replies) return std::nullopt;
      // A reply after which we win with our n-th stone scores this for the opponent; one that
      // loses that soon is no trap, a searching opponent sees it.
      const int stones_left = child.Cells() - child.Moves();
      const int loses_soon = -((stones_left + 2 - 2 * TRAP_PLAIN_LOSS_STONES) / 2);
      h.keeping = 0;
      h.sensible = 0;
      for (const auto& r : replies->scores) {
        if (!r) continue;
        if (replies->Keeps(*r)) ++h.keeping;
        if (*r > loses_soon || replies->Keeps(*r)) ++h.sensible;
      }
      if (h.sensible == 0) h.sensible = 1;
      candidate.replies = *replies;
      looked.push_back(candidates.size());
      children.push_back(child);
      states.push_back(now);
      states.back().drop_piece(c);
    }
    candidates.push_back(candidate);
  }
  // The plain search's look at the opponent's choice, with fixed seeds and a fixed size.
  const std::optional<std::vector<native::SearchResult>> looks =
      ModelLooks(states, threads, cancel);
  if (!looks) return std::nullopt;
  int most_tempted = 0;
  for (std::size_t k = 0; k < looked.size(); ++k) {
    Hardness& h = candidates[looked[k]].hardness;
    h.tempted = VisitsOf(candidates[looked[k]].replies, (*looks)[k].visits, p.Width()).Percent();
    most_tempted = std::max(most_tempted, h.tempted);
  }
  // Further on: the chance that the opponent, to move after `line` of the plain search's `look`
  // with `replies`, throws its result away now or within `exchanges` more exchanges, each of its
  // good replies weighed by the search's visits and met by our most tempting answer there. The
  // search's own tree tells how it would lean further on; a line it hardly visited is not
  // followed. Nothing past the nodes or the time.
  std::vector<int32_t> line;
  const auto lean = [&](const auto& self, const solver::Position& at, const Replies& replies,
                        const native::SearchResult& look, int exchanges) -> std::optional<int> {
    const std::array<int64_t, native::max_board_size>* visits = &look.visits;
    if (!line.empty()) {
      const native::LineVisits* kept = native::find_line(look, line);
      if (!kept) return 0;
      visits = &kept->visits;
    }
    const Visits now = VisitsOf(replies, *visits, p.Width());
    if (now.all == 0) return 0;
    int64_t later = 0;  // visits times percent
    for (int r = 0; exchanges > 0 && r < p.Width(); ++r) {
      const auto& reply = replies.scores[static_cast<std::size_t>(r)];
      const int64_t v = (*visits)[static_cast<std::size_t>(r)];
      if (!reply || !replies.Keeps(*reply) || v < TRAP_LINE_VISITS) continue;
      solver::Position next = at;
      next.Play(r);
      if (next.IsOver()) continue;
      const std::optional<Replies> ours = replies_to(next);
      if (!ours) return std::nullopt;
      const int our_best = BestScore(ours->scores);
      int most = 0;
      for (int c = 0; c < p.Width(); ++c) {
        const auto& score = ours->scores[static_cast<std::size_t>(c)];
        if (!score || !keeps_mine(our_best, *score)) continue;
        solver::Position answer = next;
        answer.Play(c);
        if (answer.CanWinNext() || answer.IsOver()) continue;
        line.push_back(r);
        line.push_back(c);
        int t = 0;
        bool known = true;
        if (native::find_line(look, line)) {
          const std::optional<Replies> theirs = replies_to(answer);
          if (!theirs) {
            known = false;
          } else if (std::any_of(theirs->scores.begin(), theirs->scores.end(),
                                 [&](const auto& s) { return s && !theirs->Keeps(*s); })) {
            const std::optional<int> further = self(self, answer, *theirs, look, exchanges - 1);
            known = further.has_value();
            t = further.value_or(0);
          }
        }
        line.resize(line.size() - 2);
        if (!known) return std::nullopt;
        if (t >= TRAP_LATER_FLOOR) most = std::max(most, t);
      }
      later += v * most;
    }
    // As a whole, going wrong later counts from the same share: less is the trees' noise.
    if (later < TRAP_LATER_FLOOR * now.all) later = 0;
    return static_cast<int>((100 * now.throwing + later) / now.all);
  };
  if (most_tempted < TRAP_DEEPER_BELOW) {
    // One exchange further for every candidate, then more while the nodes and the time last.
    for (int exchanges = 1; exchanges <= TRAP_EXCHANGES; ++exchanges) {
      std::vector<int> further(looked.size(), 0);
      bool done = true;
      for (std::size_t k = 0; k < looked.size() && done; ++k) {
        const std::optional<int> t =
            lean(lean, children[k], candidates[looked[k]].replies, (*looks)[k], exchanges);
        if (t) further[k] = *t;
        done = t.has_value();
      }
      if (!done) break;
      for (std::size_t k = 0; k < looked.size(); ++k)
        candidates[looked[k]].hardness.tempted = further[k];
    }
  }
  std::optional<Hardness> hardest;
  std::vector<int32_t> columns;
  for (const Candidate& candidate : candidates) {
    const Hardness& h = candidate.hardness;
    if (!hardest || h.HarderThan(*hardest)) {
      hardest = h;
      columns.assign(1, candidate.column);
    } else if (h == *hardest) {
      columns.push_back(candidate.column);
    }
  }
  if (columns.empty()) return std::nullopt;
  return columns;
}

// The solver's answer within `deadline`, or nothing. With `all_columns` every column is scored.
// Off the standard board, a lost or drawn position gets the move hardest for the opponent to
// answer well (HardestColumns) when that search fits `options.trap_nodes` and `trap_deadline`;
// the standard board keeps the move of best score, which perfect play there means.
std::optional<MoveChoice> SolverChoice(const GameRecord& game, const PlayOptions& options,
                                       Clock::time_point deadline, Clock::time_point trap_deadline,
                                       bool all_columns) {
  const std::optional<solver::Position> p =
      solver::Position::FromColumns(game.columns, game.rows, game.win_row, game.moves);
  if (!p || p->IsOver()) return std::nullopt;
  SolverLease s;
  s->SetBook(game.IsStandard() ? StandardBook() : nullptr);
  s->SetNodeBudget(0);
  const solver::Cancel cancel = [&] { return Cancelled(options) || Clock::now() >= deadline; };
  MoveChoice choice;
  if (all_columns || options.vary || !game.IsStandard()) {
    const std::optional<solver::ColumnScores> scores = s->ScoreColumns(*p, cancel);
    if (!scores) return std::nullopt;
    const int best = BestScore(*scores);
    std::vector<int32_t> best_columns;
    for (std::size_t c = 0; c < scores->size(); ++c)
      if ((*scores)[c] == best) best_columns.push_back(static_cast<int32_t>(c));
    if (best_columns.empty()) return std::nullopt;
    if (options.vary) {
      std::mt19937_64 rng(MoveSeed(game, options));
      choice.column =
          best_columns[std::uniform_int_distribution<std::size_t>(0, best_columns.size() - 1)(rng)];
    } else {
      // The column the Master plays without vary, which is one of these.
      const std::optional<int> move = s->BestMove(*p, cancel);
      if (!move) return std::nullopt;
      choice.column = *move;
    }
    choice.scores = std::vector<std::optional<int>>(scores->begin(), scores->end());
    choice.score = best;
    if (!game.IsStandard() && best <= 0) {
      if (const std::optional<std::vector<int32_t>> hardest =
              HardestColumns(*s, game, *p, *scores, best, options.trap_nodes, options.threads,
                             [&] { return Cancelled(options) || Clock::now() >= trap_deadline; })) {
        std::size_t pick = 0;
        if (options.vary) {
          std::mt19937_64 rng(Mix(MoveSeed(game, options)));
          pick = std::uniform_int_distribution<std::size_t>(0, hardest->size() - 1)(rng);
        }
        choice.column = (*hardest)[pick];
        choice.score = (*scores)[static_cast<std::size_t>(choice.column)];
      }
    }
  } else {
    const std::optional<int> move = s->BestMove(*p, cancel);
    if (!move) return std::nullopt;
    const std::optional<int> score = s->Solve(*p, cancel);
    choice.column = *move;
    if (score) choice.score = *score;
  }
  if (choice.score) choice.outcome = OutcomeOf(*choice.score);
  return choice;
}

// ---- The tree search --------------------------------------------------------------------------

struct Stop {
  const PlayOptions* options;
  Clock::time_point deadline;
  bool timed;
};

int32_t Stopped(void* context) {
  const auto* stop = static_cast<const Stop*>(context);
  if (Cancelled(*stop->options)) return 1;
  return stop->timed && Clock::now() >= stop->deadline ? 1 : 0;
}

MoveChoice MasterSearch(const GameRecord& game, const PlayOptions& options,
                        Clock::time_point deadline) {
  const native::ColumnGame state = ToGame(game);
  Stop stop{&options, deadline, true};
  native::SearchOptions o;
  o.thread_count = std::max(1, options.threads);
  o.max_iterations = options.master_iterations;
  o.max_time = 24 * 3600;  // the deadline above stops it
  o.prove = true;
  o.tactical_playouts = true;
  o.seed_offset = options.vary ? MoveSeed(game, options) : 0;
  o.abandoned = &Stopped;
  o.abandoned_context = &stop;
  const native::SearchResult result = native::run_search(state, o);
  MoveChoice choice;
  choice.column = result.move;
  if (result.proofs[static_cast<std::size_t>(result.move)] == native::Proof::Win)
    choice.outcome = Outcome::Win;
  return choice;
}

MoveChoice Master(const GameRecord& game, const PlayOptions& options) {
  const Clock::time_point start = Clock::now();
  const auto after = [&](double seconds) {
    return start +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  };
  if (solver::Position::Fits(game.columns, game.rows, game.win_row)) {
    const double share = std::clamp(
        options.solver_share.value_or(game.IsStandard() ? STANDARD_SOLVER_SHARE : SOLVER_SHARE),
        0.0, 1.0);
    // Once the solver has proved the position the tree search is not needed: the rest of the
    // time may go to the choice among the moves that keep the result.
    if (std::optional<MoveChoice> solved =
            SolverChoice(game, options, after(options.master_seconds * share),
                         after(options.master_seconds), options.score_columns))
      return *solved;
  }
  return MasterSearch(game, options, after(options.master_seconds));
}

// ---- The Beginner -----------------------------------------------------------------------------

// The columns where the side to move of `game`, or its opponent when `opponent`, wins at once.
std::vector<int32_t> WinningColumns(const native::ColumnGame& game, bool opponent) {
  std::vector<int32_t> columns;
  for (int32_t c : game.legal_moves()) {
    native::ColumnGame next = game;
    if (opponent) next.player_to_move = 3 - next.player_to_move;
    next.drop_piece(c);
    if (next.winner_marker() != '.') columns.push_back(c);
  }
  return columns;
}

MoveChoice Beginner(const GameRecord& game, const PlayOptions& options) {
  const native::ColumnGame state = ToGame(game);
  std::mt19937_64 rng(MoveSeed(game, options));
  std::uniform_real_distribution<double> chance(0, 1);
  const auto any_of = [&](const std::vector<int32_t>& columns) {
    return columns[std::uniform_int_distribution<std::size_t>(0, columns.size() - 1)(rng)];
  };
  MoveChoice choice;
  if (const auto wins = WinningColumns(state, false);
      !wins.empty() && chance(rng) < BEGINNER_TAKES_WIN) {
    choice.column = any_of(wins);
    return choice;
  }
  if (const auto threats = WinningColumns(state, true);
      !threats.empty() && chance(rng) < BEGINNER_BLOCKS) {
    choice.column = any_of(threats);
    return choice;
  }
  // A glance: one small tree, then the centre and some noise decide.
  native::SearchOptions o;
  o.thread_count = 1;
  o.max_iterations = BEGINNER_GLANCE;
  o.max_time = 3600;
  o.seed_offset = rng();
  Stop stop{&options, {}, false};
  o.abandoned = &Stopped;
  o.abandoned_context = &stop;
  const native::SearchResult glance = native::run_search(state, o);
  const double middle = (game.columns - 1) / 2.0;
  std::normal_distribution<double> noise(0, BEGINNER_NOISE);
  double best = -1e9;
  for (int32_t c : state.legal_moves()) {
    const auto i = static_cast<std::size_t>(c);
    const double rate =
        glance.visits[i] > 0 ? (glance.half_wins[i] * 0.5 + 1) / (glance.visits[i] + 2.0) : 0.5;
    const double centre = 1 - std::abs(c - middle) / (middle + 1);
    const double value =
        BEGINNER_GLANCE_WEIGHT * rate + BEGINNER_CENTRE_WEIGHT * centre + noise(rng);
    if (value > best) {
      best = value;
      choice.column = c;
    }
  }
  return choice;
}

// ---- Levels 1 to 5 ----------------------------------------------------------------------------

MoveChoice TreeLevel(App::AILevel level, const GameRecord& game, const PlayOptions& options) {
  const LevelLimits limits = SearchLevelLimits(level);
  const native::ColumnGame state = ToGame(game);
  native::SearchOptions o;
  o.thread_count = 8;
  o.max_iterations = limits.max_iter;
  o.max_time = static_cast<double>(limits.max_time);
  Stop stop{&options, {}, false};
  if (options.cancel) {
    o.abandoned = &Stopped;
    o.abandoned_context = &stop;
  }
  o.seed_offset = options.vary ? MoveSeed(game, options) : 0;
  const native::SearchResult result = native::run_search(state, o);
  MoveChoice choice;
  choice.column = result.move;
  if (!options.vary) return choice;
  // A search with many iterations picks the same move from most seeds: moves it found nearly as
  // worth visiting are as good a choice.
  // Visits alone are rarely that close after a long search, so a success rate within a few
  // points of the chosen one's counts as well.
  const auto rate = [&](int32_t c) {
    const auto i = static_cast<std::size_t>(c);
    return (result.half_wins[i] * 0.5 + 1) / static_cast<double>(result.visits[i] + 2);
  };
  const int64_t chosen = result.visits[static_cast<std::size_t>(result.move)];
  std::vector<int32_t> close;
  for (int32_t c : state.legal_moves()) {
    const int64_t v = result.visits[static_cast<std::size_t>(c)];
    const bool near_visits = chosen > 0 && v >= chosen * (1 - VARY_VISIT_SHARE);
    const bool near_rate = v > 0 && rate(c) >= rate(result.move) - VARY_RATE_POINTS;
    if (c == result.move || near_visits || near_rate) close.push_back(c);
  }
  std::mt19937_64 rng(Mix(MoveSeed(game, options)));
  choice.column = close[std::uniform_int_distribution<std::size_t>(0, close.size() - 1)(rng)];
  return choice;
}

}  // namespace

LevelLimits SearchLevelLimits(App::AILevel level) {
  switch (level) {
    case App::AILevel::AILevel_1:
      return {3, 10000};
    case App::AILevel::AILevel_2:
      return {3, 60000};
    case App::AILevel::AILevel_3:
      return {8, 120000};
    case App::AILevel::AILevel_4:
      return {8, 240000};
    case App::AILevel::AILevel_5:
      return {18, 480000};
    case App::AILevel::Master:
      return {5, PlayOptions{}.master_iterations};  // seconds a move, at most
    case App::AILevel::Beginner:
      return {0, BEGINNER_GLANCE};
    default:
      return {0, 10000};
  }
}

MoveChoice ChooseMove(App::AILevel level, const GameRecord& game, const PlayOptions& options) {
  try {
    const native::ColumnGame state = ToGame(game);
    const std::vector<int32_t> legal = state.legal_moves();
    if (legal.empty()) return {};
    switch (level) {
      case App::AILevel::Beginner:
        return Beginner(game, options);
      case App::AILevel::Master:
        return Master(game, options);
      default:
        return TreeLevel(level, game, options);
    }
  } catch (const std::exception& error) {
    platform::LogError(std::string("computer opponent: no move: ") + error.what());
  }
  return {};
}

std::optional<std::vector<std::optional<int>>> SolveColumns(const GameRecord& game, double seconds,
                                                            const std::function<bool()>& cancel) {
  try {
    if (!solver::Position::Fits(game.columns, game.rows, game.win_row)) return std::nullopt;
    PlayOptions options;
    options.cancel = cancel;
    options.trap_nodes = 0;  // the scores are all that is asked
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    if (std::optional<MoveChoice> solved = SolverChoice(game, options, deadline, deadline, true))
      return solved->scores;
  } catch (const std::exception& error) {
    platform::LogError(std::string("computer opponent: no scores: ") + error.what());
  }
  return std::nullopt;
}

void SetAssetsFolder(std::string folder) {
  const std::lock_guard lock(assets_mutex);
  assets_folder = std::move(folder);
}

bool StandardBookAvailable() {
  return StandardBook() != nullptr;
}

}  // namespace Kolumo
