/*
 * Copies a template: the new child is made first, then filled by the recipe, and returned even
 * without one.
 */
#include "platform/prefab.h"

#include "platform/services.h"

namespace platform {

Object& Prefab::Instantiate(Object& parent) const {
  Object& root = parent.CreateChild(name_);
  if (recipe_) {
    recipe_(root);
  } else {
    LogError("Prefab \"" + name_ + "\" has no recipe; an empty object was made under \"" +
             parent.Path() + "\".");
  }
  return root;
}

}  // namespace platform
