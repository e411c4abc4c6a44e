// platform/quoted.h - a name in double quotes, as the engine's messages show the names of objects
// and scenes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline std::string Quoted(std::string_view text) {
  std::string q;
  q.reserve(text.size() + 2);
  q.push_back('"');
  q.append(text);
  q.push_back('"');
  return q;
}

}  // namespace platform
