// platform/prefab.h - templates as recipes.
//
// A prefab is a named recipe that builds an object subtree. Copying a template means running its
// recipe under a parent: the new subtree is fresh, so nothing of another copy is shared or
// remapped. Recipes capture what they need by value (sizes, colors, other prefabs).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/object.h"

namespace platform {

class Prefab {
 public:
  using Recipe = std::function<void(Object& root)>;

  Prefab() = default;
  Prefab(std::string name, Recipe recipe) : name_(std::move(name)), recipe_(std::move(recipe)) {}

  const std::string& Name() const { return name_; }
  bool IsSet() const { return static_cast<bool>(recipe_); }

  // Appends a new object named after the prefab as the last child of `parent` and runs the
  // recipe on it. The new components start in the next start pass (the current one, if the
  // copy is made during a start pass), after the caller had the chance to initialise them.
  Object& Instantiate(Object& parent) const;

 private:
  std::string name_;
  Recipe recipe_;
};

}  // namespace platform
