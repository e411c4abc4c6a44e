// tests/opponent/native/literal_search.h - the tree search written exactly as its algorithm reads:
// heap nodes with a parent, a vector of untried moves and a vector of children, the game copied as
// a ColumnGame each iteration, the trees on futures. Slow and obviously right; the real search must
// agree with it choice for choice.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "opponent/native/bot_kolumo.h"
#include "opponent/native/bot_mcts.h"

namespace literal {

using native::ColumnGame;
using native::SearchOptions;

struct SearchNode {
  explicit SearchNode(const ColumnGame& state);                           // a root
  SearchNode(int32_t move, SearchNode* parent, const ColumnGame& state);  // a child

  SearchNode* select_child();
  int32_t pick_untried_move(std::mt19937_64& engine);
  SearchNode* expand(int32_t move, const ColumnGame& state);
  void record_result(double result);
  int64_t subtree_size() const;

  int32_t move;
  SearchNode* parent;
  int32_t player_to_move;
  double wins = 0;
  int32_t visits = 0;
  std::vector<int32_t> moves;
  std::vector<std::unique_ptr<SearchNode>> children;
  double selection_score = 0;
};

std::unique_ptr<SearchNode> grow_tree(const ColumnGame& root_state, const SearchOptions& options,
                                      uint64_t seed);

struct SearchResult {
  int32_t move = 0;
  int64_t games_played = 0;
  int64_t nodes = 0;
  std::map<int32_t, int64_t> visits;  // per move, over the roots' children
  std::map<int32_t, double> wins;
};

SearchResult choose_move(const ColumnGame& root_state, const SearchOptions& options);

}  // namespace literal
