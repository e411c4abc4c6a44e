// tests/opponent/native/assertion_message.h - checks the native module's failure message.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kolumo_test {

// "Assertion failed: <condition> in <file>:<line>." with any line number.
inline testing::AssertionResult IsAssertion(const std::string& message,
                                            const std::string& condition, const std::string& file) {
  const std::string head = "Assertion failed: " + condition + " in " + file + ":";
  bool ok = message.size() > head.size() + 1 && message.compare(0, head.size(), head) == 0 &&
            message.back() == '.';
  for (std::size_t i = head.size(); ok && i + 1 < message.size(); ++i)
    ok = std::isdigit(static_cast<unsigned char>(message[i])) != 0;
  if (ok) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << message << "\" is not \"" << head << "<line>.\"";
}

}  // namespace kolumo_test
