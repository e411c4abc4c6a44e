/*
 * Runs a Monte Carlo tree search on a column game and picks a move from several independently
 * grown trees. Each iteration replays moves on a fresh copy of the root position: down the tree by
 * selection score, through at most one new child, then at random until no move is left, after
 * which the result is recorded from that node up to the root. The trees share nothing while they
 * grow; only the visits and wins of their roots' children are summed at the end.
 */
#include "tests/opponent/native/literal_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <stdexcept>

namespace literal {

SearchNode::SearchNode(const ColumnGame& state)
    : move(-1), parent(nullptr), player_to_move(state.player_to_move), moves(state.legal_moves()) {}

SearchNode::SearchNode(int32_t move, SearchNode* parent, const ColumnGame& state)
    : move(move),
      parent(parent),
      player_to_move(state.player_to_move),
      moves(state.legal_moves()) {}

SearchNode* SearchNode::select_child() {
  if (children.empty()) throw std::logic_error("select_child without children");
  // No child has zero visits here, since the iteration that adds one also records its result. With
  // 10 visits here, a child with 3 wins in 5 scores 0.6 + 0.96 = 1.56, and one with 1 in 2 scores
  // 0.5 + 1.52 = 2.02, so the less explored one is taken. Ties go to the earliest child.
  const int32_t N = visits;
  for (auto& c : children)
    c->selection_score = c->wins / c->visits + std::sqrt(2 * std::log(N) / c->visits);
  return std::max_element(
             children.begin(), children.end(),
             [](const auto& a, const auto& b) { return a->selection_score < b->selection_score; })
      ->get();
}

int32_t SearchNode::pick_untried_move(std::mt19937_64& engine) {
  if (moves.empty()) throw std::logic_error("pick_untried_move without moves");
  std::uniform_int_distribution<std::size_t> index(0, moves.size() - 1);
  return moves[index(engine)];
}

SearchNode* SearchNode::expand(int32_t move, const ColumnGame& state) {
  children.push_back(std::make_unique<SearchNode>(move, this, state));
  // Filling the gap with the last move reorders the list: removing 1 from {0, 1, 2, 3} leaves {0,
  // 3, 2}. Picks index into this list, so its order affects which move a given seed yields.
  auto itr = std::find(moves.begin(), moves.end(), move);
  if (itr == moves.end()) throw std::logic_error("expand of a tried move");
  *itr = moves.back();
  moves.pop_back();
  return children.back().get();
}

void SearchNode::record_result(double result) {
  visits += 1;
  wins += result;
}

int64_t SearchNode::subtree_size() const {
  int64_t size = 1;
  for (const auto& c : children)
    size += c->subtree_size();
  return size;
}

std::unique_ptr<SearchNode> grow_tree(const ColumnGame& root_state, const SearchOptions& options,
                                      uint64_t seed) {
  std::mt19937_64 engine(seed);
  if (options.max_iterations < 0 && options.max_time < 0) throw std::logic_error("no limit");
  auto root = std::make_unique<SearchNode>(root_state);
  const auto start = std::chrono::steady_clock::now();
  if (options.max_iterations == 0) return root;
  for (int32_t iteration = 1;; ++iteration) {
    ColumnGame state = root_state;
    SearchNode* node = root.get();
    while (node->moves.empty() && !node->children.empty()) {
      node = node->select_child();
      state.drop_piece(node->move);
    }
    if (!node->moves.empty()) {
      const int32_t m = node->pick_untried_move(engine);
      // The move is played first because the child reads its side to move and its untried moves
      // from the state.
      state.drop_piece(m);
      node = node->expand(m, state);
    }
    while (state.can_move())
      state.random_drop(engine);
    while (node != nullptr) {
      node->record_result(state.score_for(node->player_to_move));
      node = node->parent;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    if (elapsed >= options.max_time) break;
    if (options.max_iterations >= 0 && iteration == options.max_iterations) break;
  }
  return root;
}

SearchResult choose_move(const ColumnGame& root_state, const SearchOptions& options) {
  SearchResult result;
  const std::vector<int32_t> moves = root_state.legal_moves();
  if (moves.empty()) throw std::logic_error("no legal move");
  if (moves.size() == 1) {
    result.move = moves[0];
    return result;
  }
  SearchOptions tree_options = options;
  tree_options.print_report = false;
  std::vector<std::future<std::unique_ptr<SearchNode>>> futures;
  for (int32_t i = 0; i < options.thread_count; ++i) {
    // The reference to root_state stays valid because every future is waited on before this
    // function returns.
    futures.push_back(std::async(std::launch::async, [&root_state, tree_options, i] {
      const ColumnGame state = root_state;
      return grow_tree(state, tree_options, 1012411 * i + 12515);
    }));
  }
  std::vector<std::unique_ptr<SearchNode>> roots;
  for (auto& future : futures)
    roots.push_back(future.get());

  for (const auto& root : roots) {
    result.games_played += root->visits;
    result.nodes += root->subtree_size();
    for (const auto& c : root->children) {
      result.visits[c->move] += c->visits;
      result.wins[c->move] += c->wins;
    }
  }
  double best_rate = -1;
  for (const auto& [move, visits] : result.visits) {
    // The added terms pull small samples towards one half: 3 wins in 4 give 0.67, 60 in 80 give
    // 0.74. Equal rates keep the lowest move, as the map iterates in ascending order.
    const double rate = (result.wins[move] + 1) / (visits + 2);
    if (rate > best_rate) {
      best_rate = rate;
      result.move = move;
    }
  }
  return result;
}

}  // namespace literal
