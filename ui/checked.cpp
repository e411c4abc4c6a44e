#include "ui/checked.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace App::Views {

// The links of every watched component. Links are few (a view's sections, a dialog's animators)
// and are made when a screen is built, so a map of small vectors is plenty.
struct CheckedRegistry {
  static std::unordered_map<const platform::Component*, std::vector<CheckedLink*>>& Links() {
    static std::unordered_map<const platform::Component*, std::vector<CheckedLink*>> links;
    return links;
  }

  static void Gone(platform::Component& component) {
    auto& links = Links();
    const auto found = links.find(&component);
    if (found == links.end()) return;
    const std::vector<CheckedLink*> gone = std::move(found->second);
    links.erase(found);
    for (CheckedLink* link : gone)
      link->target_ = nullptr;
  }
};

CheckedLink& CheckedLink::operator=(const CheckedLink& other) {
  if (this != &other) Reset(other.target_);
  return *this;
}

void CheckedLink::Reset(platform::Component* target) {
  if (target == target_) return;
  Detach();
  Attach(target);
}

void CheckedLink::Attach(platform::Component* target) {
  target_ = target;
  if (!target || target->IsDestroyed()) {
    target_ = nullptr;
    return;
  }
  platform::AddDestroyListener(&CheckedRegistry::Gone);  // once; later calls change nothing
  target->WatchDestroy();
  CheckedRegistry::Links()[target].push_back(this);
}

void CheckedLink::Detach() {
  if (!target_) return;
  auto& links = CheckedRegistry::Links();
  const auto found = links.find(target_);
  if (found != links.end()) {
    std::erase(found->second, this);
    if (found->second.empty()) links.erase(found);
  }
  target_ = nullptr;
}

std::size_t CheckedLink::LiveLinks() {
  std::size_t n = 0;
  for (const auto& [component, links] : CheckedRegistry::Links())
    n += links.size();
  return n;
}

}  // namespace App::Views
