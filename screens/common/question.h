// screens/common/question.h - a question over the screen, with two answers.
//
// The builder puts it on a screen's root, parked (hidden, out of the way of taps) until the
// screen's controller asks it: Ask() shows it over a dimmed backdrop that takes every tap meant
// for the screen below, and a tap on an answer raises DialogYesClick or DialogNoClick, which the
// controller answers (and closes it with Close()). Paths: <root>/Question/Content/Text and
// <root>/Question/Content/Answers/Yes, .../No.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/object.h"
#include "ui/modal.h"

namespace kolumo_scenes {

class Question : public Modal {
 public:
  // Shows it, scaled up where the window would draw its answers under a thumb's size.
  void Ask();
  void Close() { Hide(); }
  // Shown and not on its way out.
  bool IsOpen() const;
};

// Builds the parked question on `root`: its text, and the two answers' labels.
Question& BuildQuestion(platform::Object& root, std::string text, std::string yes, std::string no);

}  // namespace kolumo_scenes
