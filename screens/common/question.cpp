/*
 * Assembles a two-answer dialog under a screen's root and opens it at a size fit for the window.
 * BuildQuestion() leaves it parked and fully transparent; Ask() then picks a scale and hands over
 * to the modal's Show(). The answer buttons only raise their events, so closing is left to the
 * controller.
 */
#include "screens/common/question.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "screens/common/widgets.h"
#include "ui/view.h"

namespace kolumo_scenes {

namespace {

using platform::Object;

constexpr float CARD_WIDTH = 900;
constexpr float CARD_HEIGHT = 560;
constexpr float TEXT_HEIGHT = 230;
// Both answers and the 40 between them exactly fill the width inside the card's side padding: 370
// + 40 + 370 = 780 = 900 - 120.
constexpr float ANSWER_WIDTH = 370;
constexpr float ANSWER_HEIGHT = 130;
constexpr float RIM = 7;

}  // namespace

void Question::Ask() {
  // The whole question grows about the window's centre (the backdrop only covers more), as far
  // as the card still fits the width.
  const WindowMetrics m = MetricsFor(GetRuntime().GetCanvas());
  const float canvasWidth = m.window.x / m.pixelsPerUnit;
  // The scale at which an answer, shadow included, is one pixel taller than the minimum target.
  const float thumb =
      (MIN_TARGET_PIXELS * m.density + 1) / (m.pixelsPerUnit * (ANSWER_HEIGHT + SHADOW_DROP));
  // The width limit wins over the thumb size, and 1 wins over both: 1080 units allow at most 1040
  // / 900 = 1.16, while 800 units give 0.84 and the card keeps its plain size.
  const float scale = std::max(1.0f, std::min(thumb, (canvasWidth - 40) / CARD_WIDTH));
  Rect().SetLocalScale({scale, scale, 1});
  Show();
}

bool Question::IsOpen() const {
  // The position tells shown from parked; the second test rules out a question that is closing but
  // not parked yet.
  return !App::Views::IsParked(Rect()) && !IsHiding();
}

Question& BuildQuestion(Object& root, std::string text, std::string yes, std::string no) {
  Object& dialog = root.CreateChild("Question");
  dialog.Rect().SetIgnoreLayout(true);
  dialog.Rect().SetAnchors({0, 0}, {1, 1});
  dialog.Rect().SetLocalPosition(Question::PARKED_X, 0);
  dialog.AddComponent<platform::CanvasGroup>().alpha = 0;
  auto& question = dialog.AddComponent<Question>();

  // Takes the taps meant for the screen below while the question is open.
  Object& backdrop = dialog.CreateChild("Background");
  backdrop.Rect().SetStretch(true);
  backdrop.AddComponent<platform::Image>().color = {0, 0, 0, 0.65f};
  backdrop.AddComponent<platform::CanvasGroup>().alpha = 0;
  backdrop.AddComponent<platform::Animator>().controller = DialogPartLook(false);

  Object& card = dialog.CreateChild("Content");
  card.Rect().SetAnchor({0.5f, 0.5f});
  card.Rect().SetPivot({0.5f, 0.5f});
  card.Rect().SetSize(CARD_WIDTH, CARD_HEIGHT);
  // A lit rim around the screen's own background, so that both answers stand out as buttons.
  card.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(CORNER * 1.4f + RIM);
  Themed(card, App::Defines::MAIN_FG_COLOR_KEY);
  Object& face = card.CreateChild("Face");
  // Keeps the face out of the card's column, which would otherwise place it as one more row.
  face.Rect().SetIgnoreLayout(true);
  face.Rect().SetAnchors({0, 0}, {1, 1});
  // Inset by the rim on every side, with a corner radius smaller by the same 7, so the rim keeps
  // one width round the corners.
  face.Rect().SetMargins({RIM, RIM, RIM, RIM});
  auto& faceImage = face.AddComponent<platform::Image>();
  faceImage.sprite = platform::Sprite::Rounded(CORNER * 1.4f);
  faceImage.raycastTarget = false;
  Themed(face, App::Defines::MAIN_BG_COLOR_KEY);
  card.AddComponent<platform::CanvasGroup>().alpha = 0;
  card.AddComponent<platform::Animator>().controller = DialogPartLook(true);
  auto& column = card.AddComponent<platform::VerticalLayoutGroup>();
  column.padding = {60, 60, 60, 50};
  column.spacing = 40;
  column.childAlignment = platform::TextAnchor::UpperCenter;

  Label(Box(card, "Text", CARD_WIDTH - 120, TEXT_HEIGHT), std::move(text), TITLE_SIZE * 0.6f,
        App::Defines::MAIN_FG_COLOR_KEY, true)
      .wrap = true;
  // Leaves room for the shadow under the buttons, the same height Ask() scales by.
  Object& answers = Box(card, "Answers", CARD_WIDTH - 120, ANSWER_HEIGHT + SHADOW_DROP);
  auto& row = answers.AddComponent<platform::HorizontalLayoutGroup>();
  row.spacing = 40;
  row.childAlignment = platform::TextAnchor::MiddleCenter;
  Button(answers, "No", std::move(no), ANSWER_WIDTH, ANSWER_HEIGHT, ButtonStyle::Common,
         App::Events::DialogNoClick);
  Button(answers, "Yes", std::move(yes), ANSWER_WIDTH, ANSWER_HEIGHT, ButtonStyle::Special,
         App::Events::DialogYesClick);
  return question;
}

}  // namespace kolumo_scenes
