// The match screen, top to bottom: the two sides' panels, the board in seven stacked layers, the
// action strip, and the overlay. Sizes are canvas units on the 1080 x 1920 reference; the board's
// pitch follows the window (BoardFit).
#include "screens/match/match_scene.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/defines.h"
#include "platform/platform.h"
#include "screens/common/widgets.h"
#include "screens/match/board_aim.h"
#include "screens/match/board_fit.h"
#include "screens/match/board_size.h"
#include "screens/match/column_manager.h"
#include "screens/match/column_refusal.h"
#include "screens/match/end_banner.h"
#include "screens/match/hint_pulse.h"
#include "screens/match/match_actions.h"
#include "screens/match/match_keys.h"
#include "screens/match/match_main.h"
#include "screens/match/match_section_generate.h"
#include "screens/match/player_piece_section.h"
#include "screens/match/player_time_section.h"
#include "screens/match/player_turn_section.h"
#include "screens/match/restart_confirm.h"
#include "screens/match/slot.h"
#include "screens/match/ui_board_generate.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"
#include "theme/setup_colors.h"

namespace kolumo_scenes {

namespace {

using App::Defines;
using App::Piece;
using platform::AnimatedProperty;
using platform::AnimationState;
using platform::Ease;
using platform::Object;
using platform::Track;

// ---- Sizes, named once --------------------------------------------------------------------------
constexpr float PANEL_GAP = 30;
constexpr float PANEL_PAD = 26;
constexpr float PANEL_GLOW = 7;       // the turn glow's width around a panel
constexpr float LOSER_ALPHA = 0.45f;  // the losing side's panel, once the game is over
constexpr float ICON_SIZE = 96;
constexpr float NAME_SIZE = 50;
constexpr float STATUS_SIZE = 42;
constexpr float TIME_SIZE = 80;
constexpr float BAR_HEIGHT = 14;
// The panel's text lines: the name and the status beside the icon, the clock over the bar.
constexpr float NAME_HEIGHT = 58;
constexpr float STATUS_HEIGHT = 48;
constexpr float TIME_HEIGHT = 88;
constexpr float ACTION_GAP = 8;
constexpr float PIECE_INSET = 0.07f;  // of a cell, on every side
constexpr float ACTION_WIDTH = 166;   // six actions and their gaps fit a 1080-wide strip
constexpr float CAPTION_SIZE = 30;
constexpr float CAPTION_HEIGHT = 44;
constexpr float CAPTION_LIFT = 14;  // the caption's gap above the button's bottom edge
constexpr float BANNER_PAD = 40;
constexpr float BANNER_TITLE_SIZE = 84;
constexpr float BANNER_TITLE_HEIGHT = 110;
constexpr float BANNER_SCORE_SIZE = 44;
constexpr float BANNER_SCORE_HEIGHT = 60;
constexpr float BANNER_BUTTON_WIDTH = 560;
constexpr float BANNER_BUTTON_HEIGHT = 130;
constexpr float BANNER_RIM_ALPHA = 0.9f;
constexpr float BANNER_FACE_ALPHA = 0.9f;  // the board shows through the banner a little
constexpr float CONFIRM_WIDTH = 860;
constexpr float CONFIRM_HEIGHT = 400;
constexpr float CONFIRM_TITLE_SIZE = 64;
constexpr float CONFIRM_BUTTON_WIDTH = 360;
constexpr float CONFIRM_BUTTON_HEIGHT = 120;
constexpr float CONFIRM_SHADE_ALPHA = 0.7f;

platform::Image& Shape(Object& o, platform::Sprite sprite) {
  auto& image = o.AddComponent<platform::Image>();
  image.sprite = std::move(sprite);
  image.raycastTarget = false;
  return image;
}

// A rounded shape over the board in the theme's `key`, hidden and letting taps through until
// whoever owns its group shows it.
platform::CanvasGroup& HiddenOverlay(Object& frame, std::string name, std::string_view key) {
  Object& o = frame.CreateChild(std::move(name));
  Shape(o, platform::Sprite::Rounded(CORNER));
  Themed(o, key);
  auto& group = o.AddComponent<platform::CanvasGroup>();
  group.alpha = 0;
  group.blocksRaycasts = false;
  return group;
}

// A child that covers its parent and can still be moved or scaled (a stretched rectangle is held
// at position 0; one stretched between anchors is not).
Object& Cover(Object& parent, std::string name) {
  Object& o = parent.CreateChild(std::move(name));
  o.Rect().SetAnchors({0, 0}, {1, 1});
  return o;
}

Track Tween(std::string target, AnimatedProperty property, std::array<float, 4> from,
            std::array<float, 4> to, float duration, Ease ease = Ease::OutQuad, float delay = 0) {
  Track t{std::move(target), property, from, to};
  t.duration = duration;
  t.ease = ease;
  t.delay = delay;
  return t;
}

Track FromCurrent(std::string target, AnimatedProperty property, std::array<float, 4> to,
                  float duration, Ease ease = Ease::OutQuad) {
  Track t{std::move(target), property, {}, to};
  t.fromCurrent = true;
  t.duration = duration;
  t.ease = ease;
  return t;
}

// ---- Looks -------------------------------------------------------------------------------------

// A plain piece of a winning line breathes three times and then rests, its ring staying on;
// every other plain piece rests.
std::shared_ptr<const platform::AnimatorController> PieceLook() {
  static const auto controller = [] {
    platform::AnimatorController c;
    const Track rest = Tween("Piece", AnimatedProperty::Scale, {1, 1}, {1, 1}, 0);
    std::vector<Track> breaths;
    for (int k = 0; k < 3; ++k) {
      const float start = 0.3f + 0.9f * static_cast<float>(k);
      breaths.push_back(Tween("Piece", AnimatedProperty::Scale, {1, 1}, {1.12f, 1.12f}, 0.45f,
                              Ease::InOutQuad, start));
      breaths.push_back(Tween("Piece", AnimatedProperty::Scale, {1.12f, 1.12f}, {1, 1}, 0.45f,
                              Ease::InOutQuad, start + 0.45f));
    }
    c.states = {{"PieceNoHighlight", {rest}, false, {}},
                {"Highlighted", breaths, false, "Marked"},
                {"Marked", {rest}, false, {}},
                {"Unhighlight",
                 {FromCurrent("Piece", AnimatedProperty::Scale, {1, 1}, 0.15f)},
                 false,
                 "PieceNoHighlight"}};
    c.transitions = {{"", "Highlighted", "Show"}, {"", "Unhighlight", "Hide"}};
    c.defaultState = "PieceNoHighlight";
    return platform::MakeController(std::move(c));
  }();
  return controller;
}

// The marks of a cell: a thin ring around the last move, a bold ring in the special color around
// every piece of a winning line, so the two never look alike. Each appears once the piece has
// landed.
std::shared_ptr<const platform::AnimatorController> MarkLook() {
  static const auto controller = [] {
    platform::AnimatorController c;
    const auto appear = [](const char* mark) {
      return std::vector<Track>{
          Tween(mark, AnimatedProperty::GroupAlpha, {0}, {1}, 0.18f, Ease::OutQuad, 0.3f),
          Tween(mark, AnimatedProperty::Scale, {1.35f, 1.35f}, {1, 1}, 0.3f, Ease::OutBack, 0.3f)};
    };
    const auto gone = [](const char* mark, float seconds) {
      return FromCurrent(mark, AnimatedProperty::GroupAlpha, {0}, seconds);
    };
    std::vector<Track> last = appear("Mark");
    last.push_back(gone("WinMark", 0.15f));
    std::vector<Track> won = appear("WinMark");
    won.push_back(gone("Mark", 0.15f));
    c.states = {
        {"PieceNoHighlight",
         {Tween("Mark", AnimatedProperty::GroupAlpha, {0}, {0}, 0),
          Tween("Mark", AnimatedProperty::Scale, {1, 1}, {1, 1}, 0),
          Tween("WinMark", AnimatedProperty::GroupAlpha, {0}, {0}, 0),
          Tween("WinMark", AnimatedProperty::Scale, {1, 1}, {1, 1}, 0)},
         false,
         {}},
        {"Highlighted", last, false, {}},
        {"Won", won, false, {}},
        {"Unhighlight", {gone("Mark", 0.15f), gone("WinMark", 0.15f)}, false, "PieceNoHighlight"},
    };
    c.transitions = {{"", "Highlighted", "Show"}, {"", "Won", "Win"}, {"", "Unhighlight", "Hide"}};
    c.defaultState = "PieceNoHighlight";
    return platform::MakeController(std::move(c));
  }();
  return controller;
}

// A side's panel: its glow is lit while a person is to move and for the winner, pulses calmly
// while the computer thinks, and goes out otherwise.
std::shared_ptr<const platform::AnimatorController> PanelLook() {
  static const auto controller = [] {
    platform::AnimatorController c;
    const auto glow = [](float to, float duration) {
      return FromCurrent("Glow", AnimatedProperty::GroupAlpha, {to}, duration);
    };
    Track in = Tween("Glow", AnimatedProperty::GroupAlpha, {0.2f}, {0.9f}, 0.7f, Ease::InOutQuad);
    Track out =
        Tween("Glow", AnimatedProperty::GroupAlpha, {0.9f}, {0.2f}, 0.7f, Ease::InOutQuad, 0.7f);
    Track iconIn =
        Tween("Face/Piece", AnimatedProperty::Scale, {1, 1}, {0.86f, 0.86f}, 0.7f, Ease::InOutQuad);
    Track iconOut = Tween("Face/Piece", AnimatedProperty::Scale, {0.86f, 0.86f}, {1, 1}, 0.7f,
                          Ease::InOutQuad, 0.7f);
    const Track iconRest = FromCurrent("Face/Piece", AnimatedProperty::Scale, {1, 1}, 0.2f);
    // The side that lost steps back, so the winner's panel is the one that stands out.
    const auto face = [](float to) {
      return FromCurrent("Face", AnimatedProperty::GroupAlpha, {to}, 0.3f);
    };
    c.states = {{"Idle", {glow(0, 0.25f), iconRest, face(1)}, false, {}},
                {"ToMove", {glow(1, 0.2f), iconRest, face(1)}, false, {}},
                {"Thinking", {in, out, iconIn, iconOut, face(1)}, true, {}},
                {"Won", {glow(1, 0.3f), iconRest, face(1)}, false, {}},
                {"Lost", {glow(0, 0.3f), iconRest, face(LOSER_ALPHA)}, false, {}},
                {"Ended", {glow(0, 0.3f), iconRest, face(1)}, false, {}}};
    c.defaultState = "Idle";
    return platform::MakeController(std::move(c));
  }();
  return controller;
}

// ---- The sides' panels -------------------------------------------------------------------------

// The bar's full width is its track's, which the window's shape decides.
class BarWidthFromTrack final : public platform::Component {
 public:
  BarWidthFromTrack() { FollowChanges(); }
  Engine::Scene::Match::PlayerTimeSection* clock = nullptr;
  platform::RectTransform* track = nullptr;
  void Update() override {
    if (clock && track) clock->progressBarWidth = track->Width();
  }
};

struct Panel {
  Object* root = nullptr;
  Engine::Scene::Match::PlayerPieceSection* piece = nullptr;
};

Panel SidePanel(Object& header, std::string name, int index, Engine::Scene::Match::Main& match,
                const std::shared_ptr<Kolumo::PieceFalls>& falls) {
  using namespace Engine::Scene::Match;
  Object& panel = header.CreateChild(std::move(name));
  Object& glow = Cover(panel, "Glow");
  Shape(glow, platform::Sprite::Rounded(CORNER + PANEL_GLOW));
  Themed(glow, Defines::MAIN_FG_COLOR_KEY);
  glow.AddComponent<platform::CanvasGroup>().alpha = 0;

  Object& face = Cover(panel, "Face");
  face.Rect().SetMargins({PANEL_GLOW, PANEL_GLOW, PANEL_GLOW, PANEL_GLOW});
  Shape(face, platform::Sprite::Rounded(CORNER));
  Themed(face, Defines::BUTTON_BG_COLOR_KEY);
  face.AddComponent<platform::CanvasGroup>();

  // The piece icon in the side's color, with the side's name and what it is doing beside it.
  Object& icon = Box(face, "Piece", ICON_SIZE, ICON_SIZE);
  icon.Rect().SetLocalPosition(PANEL_PAD, -PANEL_PAD);
  Shape(icon, platform::Sprite::Circle());
  auto& pieceColor =
      Themed(icon, index == 0 ? Defines::FIRST_STONE_COLOR_KEY : Defines::SECOND_STONE_COLOR_KEY);
  auto& pieceSection = icon.AddComponent<PlayerPieceSection>();
  pieceSection.playerIndex = index == 0 ? App::PlayerIndex::First : App::PlayerIndex::Second;
  pieceSection.colorComponent = &pieceColor;

  Object& nameText = face.CreateChild("Name");
  nameText.Rect().SetAnchors({0, 0}, {1, 0});
  nameText.Rect().SetMargins({PANEL_PAD * 2 + ICON_SIZE, PANEL_PAD, 0, 0});
  nameText.Rect().SetSize(0, NAME_HEIGHT);
  nameText.Rect().SetLocalPosition(0, -PANEL_PAD + 2);
  Label(nameText, "", NAME_SIZE, Defines::MAIN_FG_COLOR_KEY, true,
        platform::TextAnchor::MiddleLeft);
  Themed(nameText, {}, Defines::MAIN_FG_COLOR_KEY);

  Object& status = face.CreateChild("Status");
  status.Rect().SetAnchors({0, 0}, {1, 0});
  status.Rect().SetMargins({PANEL_PAD * 2 + ICON_SIZE, PANEL_PAD, 0, 0});
  status.Rect().SetSize(0, STATUS_HEIGHT);
  status.Rect().SetLocalPosition(0, -PANEL_PAD + 2 - NAME_HEIGHT);
  Label(status, "", STATUS_SIZE, Defines::MAIN_FG_COLOR_KEY, false,
        platform::TextAnchor::MiddleLeft);
  Themed(status, {}, Defines::MAIN_FG_COLOR_KEY);

  // The clock, and under it the bar of the time used.
  Object& time = face.CreateChild("Time");
  time.Rect().SetAnchors({0, 1}, {1, 1});
  time.Rect().SetPivot({0, 1});
  time.Rect().SetMargins({PANEL_PAD, PANEL_PAD, 0, 0});
  time.Rect().SetSize(0, TIME_HEIGHT);
  time.Rect().SetLocalPosition(0, PANEL_PAD + BAR_HEIGHT + 8);
  Label(time, "", TIME_SIZE, Defines::MAIN_FG_COLOR_KEY, true, platform::TextAnchor::MiddleLeft);
  auto& clock = time.AddComponent<PlayerTimeSection>();
  clock.textColor = time.GetComponent<App::Components::KColor>();  // the label's own
  clock.pulse = &time.AddComponent<platform::CanvasGroup>();
  clock.firstPlayer = index == 0;
  clock.secondPlayer = index == 1;
  clock.matchComponent = &match;

  Object& track = face.CreateChild("Track");
  track.Rect().SetAnchors({0, 1}, {1, 1});
  track.Rect().SetPivot({0, 1});
  track.Rect().SetMargins({PANEL_PAD, PANEL_PAD, 0, 0});
  track.Rect().SetSize(0, BAR_HEIGHT);
  track.Rect().SetLocalPosition(0, PANEL_PAD);
  Shape(track, platform::Sprite::Rounded(BAR_HEIGHT * 0.5f));
  Themed(track, Defines::SLOT_BG_COLOR_KEY);
  Object& bar = Box(track, "Bar", 0, BAR_HEIGHT);
  Shape(bar, platform::Sprite::Rounded(BAR_HEIGHT * 0.5f));
  Themed(bar, Defines::MAIN_FG_COLOR_KEY);
  clock.progressBar = &bar.Rect();
  clock.progressBarHeight = BAR_HEIGHT;
  auto& barWidth = track.AddComponent<BarWidthFromTrack>();
  barWidth.clock = &clock;
  barWidth.track = &track.Rect();

  auto& turn = panel.AddComponent<PlayerTurnSection>();
  turn.playerIndex = index;
  turn.matchComponent = &match;
  turn.name = nameText.GetText();
  turn.status = status.GetText();
  turn.falls = falls;
  auto& look = panel.AddComponent<platform::Animator>();
  look.controller = PanelLook();
  turn.animator = &look;
  return {&panel, &pieceSection};
}

// ---- The action strip --------------------------------------------------------------------------

// Shows the captions only where they can be read: in a small window they would be a blur of a
// few pixels, and the icon alone then takes the button's middle again.
class CaptionsWhenReadable final : public platform::Component {
 public:
  CaptionsWhenReadable() { FollowChanges(); }
  std::vector<Object*> captions;
  float minPixels = 9;  // the smallest caption height that reads

  void Update() override {
    // The strip's scale follows the window alone (the fit runs before this), so the answer is
    // looked at again only when the window changes, not in every frame.
    const platform::Canvas& canvas = GetRuntime().GetCanvas();
    const platform::Vector2 size = canvas.Size();
    const float pixels = canvas.ScaleFactor();
    if (size == checkedSize_ && pixels == checkedPixels_) return;
    checkedSize_ = size;
    checkedPixels_ = pixels;
    const bool readable = CAPTION_SIZE * GetObject().Rect().WorldRect().width /
                              std::max(1.0f, GetObject().Rect().Width()) * pixels >=
                          minPixels;
    if (readable == shown_) return;
    shown_ = readable;
    for (Object* caption : captions) {
      caption->SetActive(readable);
      if (auto* row = caption->Parent() ? caption->Parent()->GetLayoutGroup() : nullptr)
        row->padding = {0, 0, 0, readable ? CAPTION_HEIGHT : 0};
    }
    GetRuntime().MarkLayoutDirty();
  }

 private:
  bool shown_ = true;
  platform::Vector2 checkedSize_{-1, -1};
  float checkedPixels_ = -1;
};

// Where the captions are too small to read, a press on an action button shows its word in a
// label above it, large enough to read, until a moment after the release.
class CaptionOnPress final : public platform::Component {
 public:
  Object* caption = nullptr;  // the button's own caption, shown or not by CaptionsWhenReadable
  Object* tip = nullptr;      // the one label the strip's buttons share
  float minPixels = 14;       // the label's letters at least this high on the screen
  float linger = 0.8f;        // seconds it stays after the release

  void OnPointerDown(const platform::PointerData&) override {
    if (!caption || !tip || caption->ActiveSelf()) return;
    CancelInvoke();
    platform::Text* words = tip->GetText();
    const platform::Text* source = caption->GetText();
    if (!words || !source) return;
    const float pixels = std::max(GetRuntime().GetCanvas().ScaleFactor(), 1e-3f);
    const float size = std::max(CAPTION_SIZE, minPixels / pixels);
    words->text = source->text;
    words->fontSize = size;
    const float width = static_cast<float>(words->text.size()) * size * 0.62f + size;
    const float height = size * 1.6f;
    const platform::Rect button = GetObject().Rect().WorldRect();
    tip->Rect().SetSize(width, height);
    tip->Rect().SetWorldPosition(
        {button.x + (button.width - width) * 0.5f, button.y + height + size * 0.3f, 0});
    tip->SetActive(true);
  }
  void OnPointerUp(const platform::PointerData&) override {
    if (tip && tip->ActiveSelf()) Invoke(&CaptionOnPress::HideTip, linger);
  }
  void HideTip() {
    if (tip) tip->SetActive(false);
  }
};

// A word under an action button's icon, so that a newcomer can tell the steps through the moves
// from restart and undo. The icon moves up to make room.
Object& Caption(Object& button, std::string text) {
  Object* found = button.Find("Face");
  Object& face = found ? *found : button;
  if (auto* row = face.GetLayoutGroup()) row->padding = {0, 0, 0, CAPTION_HEIGHT};
  Object& caption = face.CreateChild("Caption");
  caption.Rect().SetIgnoreLayout(true);
  caption.Rect().SetAnchors({0, 1}, {1, 1});
  caption.Rect().SetPivot({0, 1});
  caption.Rect().SetSize(0, CAPTION_HEIGHT);
  caption.Rect().SetLocalPosition(0, CAPTION_LIFT);
  Label(caption, std::move(text), CAPTION_SIZE, Defines::BUTTON_FG_COLOR_KEY);
  return caption;
}

// ---- The end of a game
// ---------------------------------------------------------------------------

// The banner over the board at the end of a game: a lit rim and a face the board shows through a
// little, the result, the sitting's score and Play again. Built at the size the fit's banner box
// has unscaled; the fit places and scales it.
Object& EndOfGameBanner(Object& root, Engine::Scene::Match::Main& match,
                        const std::shared_ptr<Kolumo::PieceFalls>& falls, float width,
                        float height) {
  Object& banner = root.CreateChild("Banner");
  banner.Rect().SetSize(width, height);
  auto& group = banner.AddComponent<platform::CanvasGroup>();
  Object& rim = Cover(banner, "Rim");
  Shape(rim, platform::Sprite::Rounded(CORNER + PANEL_GLOW));
  Themed(rim, Defines::MAIN_FG_COLOR_KEY);
  rim.AddComponent<platform::CanvasGroup>().alpha = BANNER_RIM_ALPHA;
  Object& face = Cover(banner, "Face");
  face.Rect().SetMargins({PANEL_GLOW, PANEL_GLOW, PANEL_GLOW, PANEL_GLOW});
  Shape(face, platform::Sprite::Rounded(CORNER));
  Themed(face, Defines::BUTTON_BG_COLOR_KEY);
  face.AddComponent<platform::CanvasGroup>().alpha = BANNER_FACE_ALPHA;

  Object& title = Box(banner, "Title", width, BANNER_TITLE_HEIGHT);
  title.Rect().SetLocalPosition(0, -BANNER_PAD);
  Label(title, "", BANNER_TITLE_SIZE, Defines::MAIN_FG_COLOR_KEY, true);
  Object& score = Box(banner, "Score", width, BANNER_SCORE_HEIGHT);
  score.Rect().SetLocalPosition(0, -BANNER_PAD - BANNER_TITLE_HEIGHT);
  Label(score, "", BANNER_SCORE_SIZE, Defines::MAIN_FG_COLOR_KEY);
  Object& again =
      Button(banner, "PlayAgain", "Play again", BANNER_BUTTON_WIDTH, BANNER_BUTTON_HEIGHT,
             ButtonStyle::Special, App::Events::Local_Game_Start, "refresh");
  again.Rect().SetLocalPosition((width - BANNER_BUTTON_WIDTH) * 0.5f,
                                -(height - BANNER_PAD - BANNER_BUTTON_HEIGHT - SHADOW_DROP));

  auto& end = banner.AddComponent<Engine::Scene::Match::EndBanner>();
  end.matchComponent = &match;
  end.falls = falls;
  end.group = &group;
  end.title = title.GetText();
  end.score = score.GetText();
  end.titleSize = BANNER_TITLE_SIZE;
  end.titleWidth = width - 2 * BANNER_PAD;
  return banner;
}

// The question a restart asks when it would throw moves away, over a backdrop that keeps taps off
// the screen: "Keep playing" or "Restart".
Engine::Scene::Match::RestartConfirm& RestartDialog(
    Object& root, const Engine::Scene::Match::IMatchState& match) {
  using Engine::Scene::Match::RestartControl;
  Object& dialog = root.CreateChild("Confirm");
  dialog.Rect().SetStretch(true);
  auto& group = dialog.AddComponent<platform::CanvasGroup>();
  Object& backdrop = Cover(dialog, "Backdrop");
  auto& shade = backdrop.AddComponent<platform::Image>();
  shade.sprite = platform::Sprite::Rectangle();
  Themed(backdrop, Defines::MAIN_BG_COLOR_KEY);
  backdrop.AddComponent<platform::CanvasGroup>().alpha = CONFIRM_SHADE_ALPHA;

  Object& card = Box(dialog, "Card", CONFIRM_WIDTH, CONFIRM_HEIGHT);
  card.Rect().SetAnchor({0.5f, 0.5f});
  card.Rect().SetPivot({0.5f, 0.5f});
  Object& rim = Cover(card, "Rim");
  Shape(rim, platform::Sprite::Rounded(CORNER + PANEL_GLOW));
  Themed(rim, Defines::MAIN_FG_COLOR_KEY);
  // The screen's own background inside the rim, so that both answers stand out as buttons.
  Object& face = Cover(card, "Face");
  face.Rect().SetMargins({PANEL_GLOW, PANEL_GLOW, PANEL_GLOW, PANEL_GLOW});
  Shape(face, platform::Sprite::Rounded(CORNER));
  Themed(face, Defines::MAIN_BG_COLOR_KEY);
  Object& title = Box(card, "Title", CONFIRM_WIDTH, BANNER_TITLE_HEIGHT);
  title.Rect().SetLocalPosition(0, -BANNER_PAD);
  Label(title, "Restart this game?", CONFIRM_TITLE_SIZE, Defines::MAIN_FG_COLOR_KEY, true);
  Object& why = Box(card, "Why", CONFIRM_WIDTH, BANNER_SCORE_HEIGHT);
  why.Rect().SetLocalPosition(0, -BANNER_PAD - BANNER_TITLE_HEIGHT);
  Label(why, "The moves played so far are lost.", BANNER_SCORE_SIZE, Defines::MAIN_FG_COLOR_KEY);

  auto& confirm = dialog.AddComponent<Engine::Scene::Match::RestartConfirm>();
  confirm.match = &match;
  confirm.group = &group;
  const float buttonsTop = CONFIRM_HEIGHT - BANNER_PAD - CONFIRM_BUTTON_HEIGHT - SHADOW_DROP;
  const float side = (CONFIRM_WIDTH - 2 * CONFIRM_BUTTON_WIDTH - ACTION_GAP) * 0.5f;
  const auto answer = [&](const char* name, const char* words, ButtonStyle style, float x,
                          RestartControl::Does does) {
    Object& button = Button(card, name, words, CONFIRM_BUTTON_WIDTH, CONFIRM_BUTTON_HEIGHT, style,
                            App::Events::None);
    button.Rect().SetLocalPosition(x, -buttonsTop);
    auto& control = button.AddComponent<RestartControl>();
    control.confirm = &confirm;
    control.does = does;
  };
  answer("Keep", "Keep playing", ButtonStyle::Common, side, RestartControl::Does::Cancel);
  answer("Restart", "Restart", ButtonStyle::Special, side + CONFIRM_BUTTON_WIDTH + ACTION_GAP,
         RestartControl::Does::Confirm);
  return confirm;
}

// ---- The board ---------------------------------------------------------------------------------

enum class Kind { Empty, Plain, Dim, Mark };

std::string_view PieceKey(Piece piece, Kind kind) {
  const bool first = piece == Piece::First;
  if (kind == Kind::Dim)
    return first ? Defines::FIRST_STONE_DIM_COLOR_KEY : Defines::SECOND_STONE_DIM_COLOR_KEY;
  return first ? Defines::FIRST_STONE_COLOR_KEY : Defines::SECOND_STONE_COLOR_KEY;
}

// The cell of a layer. The empty board's cells are the column taps; the others are slots, whose
// group hides them until a piece is put, and that never catch a tap.
platform::Prefab CellTemplate(Kind kind, Piece piece,
                              const std::shared_ptr<Kolumo::PieceFalls>& falls) {
  return platform::Prefab("Cell", [kind, piece, falls](Object& cell) {
    if (kind == Kind::Empty) {
      Shape(cell, platform::Sprite::Circle());
      Themed(cell, Defines::SLOT_BG_COLOR_KEY);
      auto& box = cell.AddComponent<platform::BoxCollider2D>();
      box.isTrigger = true;
      cell.AddComponent<Kolumo::SlotColumn>();
      return;
    }
    auto& slot = cell.AddComponent<Kolumo::Slot>();
    slot.color = piece;
    slot.isDim = kind == Kind::Dim;
    slot.isHighlight = kind == Kind::Mark;
    slot.canvas = &cell.AddComponent<platform::CanvasGroup>();
    slot.canvas->alpha = 0;
    if (kind == Kind::Mark) {
      Object& mark = Cover(cell, "Mark");
      Shape(mark, platform::Sprite::Icon("circle-thin"));
      Themed(mark, Defines::MAIN_FG_COLOR_KEY);
      mark.AddComponent<platform::CanvasGroup>().alpha = 0;
      Object& win = Cover(cell, "WinMark");
      Shape(win, platform::Sprite::Icon("circle-o"));
      Themed(win, Defines::BUTTON_SPECIAL_BG_COLOR_KEY);
      win.AddComponent<platform::CanvasGroup>().alpha = 0;
      auto& look = cell.AddComponent<platform::Animator>();
      look.controller = MarkLook();
      slot.animators.push_back(&look);
      return;
    }
    // A little inside its hole, so the last move's ring shows around it.
    Object& stone = Cover(cell, "Piece");
    stone.Rect().SetAnchors({PIECE_INSET, PIECE_INSET}, {1 - PIECE_INSET, 1 - PIECE_INSET});
    Shape(stone, platform::Sprite::Circle());
    auto& number = stone.AddComponent<platform::Text>();
    number.bold = true;
    Themed(stone, PieceKey(piece, kind),
           piece == Piece::First ? Defines::FIRST_STONE_TEXT_COLOR_KEY
                                 : Defines::SECOND_STONE_TEXT_COLOR_KEY);
    slot.stone = &stone.AddComponent<App::Components::Stone>();
    auto& drop = cell.AddComponent<Kolumo::PieceDrop>();
    drop.target = &stone.Rect();
    drop.falls = falls;
    slot.drop = &drop;
    if (kind == Kind::Plain) {
      auto& look = cell.AddComponent<platform::Animator>();
      look.controller = PieceLook();
      slot.animators.push_back(&look);
    }
  });
}

platform::Prefab RowTemplate() {
  return platform::Prefab("Row", [](Object& row) {
    row.AddComponent<Engine::RowManager>();
    auto& cells = row.AddComponent<platform::HorizontalLayoutGroup>();
    cells.childControlWidth = true;
    cells.childControlHeight = true;
    cells.childForceExpandWidth = true;
  });
}

Engine::UI::Board::UIBoardGenerate& Layer(Object& frame, std::string name, Kind kind, Piece piece,
                                          const std::shared_ptr<Kolumo::PieceFalls>& falls) {
  Object& layer = frame.CreateChild(std::move(name));
  auto& rows = layer.AddComponent<platform::VerticalLayoutGroup>();
  rows.childAlignment = platform::TextAnchor::UpperLeft;
  if (kind != Kind::Empty) {
    // The piece layers lie over the column taps and must let them through.
    layer.AddComponent<platform::CanvasGroup>().blocksRaycasts = false;
  }
  auto& generate = layer.AddComponent<Engine::UI::Board::UIBoardGenerate>();
  generate.rowTemplate = RowTemplate();
  generate.columnTemplate = CellTemplate(kind, piece, falls);
  return generate;
}

}  // namespace

void BuildMatch(platform::Scene& scene) {
  using namespace Engine::Scene::Match;
  const BoardSize size = CurrentBoardSize();
  // Opened on its own (a test, --scene Match), the screen still wears the default theme.
  if (!App::Settings::KColor::Has(Defines::FIRST_PIECE_COLOR_KEY)) Kolumo::SetupColors::Load();

  Object& root = scene.CreateObject("Match");
  root.Rect().SetStretch(true);
  Shape(root, platform::Sprite::Rectangle());
  Themed(root, Defines::MAIN_BG_COLOR_KEY);
  // Started first: the fit sizes the layers before the controller builds them.
  auto& fit = root.AddComponent<BoardFit>();
  auto& sections = root.AddComponent<MatchSectionGenerate>();
  // Before the controller too: it hears a tap on a full column before the controller does.
  auto& refusal = root.AddComponent<ColumnRefusal>();
  auto& match = root.AddComponent<Main>();
  auto& keys = root.AddComponent<MatchKeys>();
  keys.match = &match;
  fit.rows = size.rows;
  fit.columns = size.columns;

  // The header: the first side on the left, the second on the right.
  Object& header = root.CreateChild("Header");
  auto& panels = header.AddComponent<platform::HorizontalLayoutGroup>();
  panels.spacing = PANEL_GAP;
  panels.childControlWidth = panels.childControlHeight = panels.childForceExpandWidth = true;
  // The pieces in flight: what shows the end of a game waits for the last one to land.
  const auto falls = std::make_shared<Kolumo::PieceFalls>();
  const Panel first = SidePanel(header, "First", 0, match, falls);
  const Panel second = SidePanel(header, "Second", 1, match, falls);

  // The board: the empty board (the taps) at the bottom, the dimmed pieces under the pieces, the
  // marks on top.
  Object& board = root.CreateChild("Board");
  Object& frame = board.CreateChild("Frame");
  Shape(frame, platform::Sprite::Rounded(CORNER));
  Themed(frame, Defines::BOARD_BG_COLOR_KEY);
  sections.boardEmpty = &Layer(frame, "Empty", Kind::Empty, Piece::None, falls);
  sections.boardFirstPlainDim = &Layer(frame, "First Dim", Kind::Dim, Piece::First, falls);
  sections.boardSecondPlainDim = &Layer(frame, "Second Dim", Kind::Dim, Piece::Second, falls);
  sections.boardFirstPlain = &Layer(frame, "First", Kind::Plain, Piece::First, falls);
  sections.boardSecondPlain = &Layer(frame, "Second", Kind::Plain, Piece::Second, falls);
  sections.boardFirstPlainHighlighted =
      &Layer(frame, "First Mark", Kind::Mark, Piece::First, falls);
  sections.boardSecondPlainHighlighted =
      &Layer(frame, "Second Mark", Kind::Mark, Piece::Second, falls);
  // Over every layer: the bar that shakes over a full column when it is tapped.
  platform::CanvasGroup& barGroup = HiddenOverlay(frame, "Refusal", Defines::MAIN_FG_COLOR_KEY);
  refusal.matchComponent = &match;
  refusal.taps = &sections.boardEmpty->GetObject();
  refusal.bar = &barGroup.GetObject().Rect();
  refusal.group = &barGroup;
  // The rule of the game on a tab on the frame's top edge, in the frame's color.
  Object& rule = root.CreateChild("Rule");
  Shape(rule, platform::Sprite::Rounded(CORNER));
  auto& ruleText = rule.AddComponent<platform::Text>();
  ruleText.text = std::to_string(size.winRow) + " in a row";
  ruleText.bold = true;
  Themed(rule, Defines::BOARD_BG_COLOR_KEY, Defines::MAIN_FG_COLOR_KEY);
  // Over the refusal bar: the hint's bar, which breathes over the suggested column, and its words
  // along the top of the board.
  platform::CanvasGroup& hintGroup =
      HiddenOverlay(frame, "Hint", Defines::BUTTON_SPECIAL_BG_COLOR_KEY);
  // The words sit on a plate of the screen's own color, so that they read as well over stones as
  // over empty cells.
  platform::CanvasGroup& plateGroup = HiddenOverlay(frame, "HintPlate", Defines::MAIN_BG_COLOR_KEY);
  plateGroup.GetObject().Rect().SetIgnoreLayout(true);
  Object& hintWords = frame.CreateChild("HintWords");
  hintWords.Rect().SetIgnoreLayout(true);
  auto& hint = root.AddComponent<HintPulse>();
  hint.taps = &sections.boardEmpty->GetObject();
  hint.bar = &hintGroup.GetObject().Rect();
  hint.group = &hintGroup;
  hint.plate = &plateGroup.GetObject().Rect();
  hint.plateGroup = &plateGroup;
  hint.verdict = &Label(hintWords, "", SMALL_TEXT_SIZE, Defines::MAIN_FG_COLOR_KEY, true);
  // On two lines where one is too short for them: a narrow board, the longer verdict of a lost
  // position.
  hint.verdict->wrap = true;
  hint.words = &hintWords.Rect();
  match.hintPulse = &hint;
  sections.firstPlayerSection = &first.root->Rect();
  sections.secondPlayerSection = &second.root->Rect();
  sections.boardSection = &board.Rect();

  // The actions: restart, undo, one move back, one move forward, a hint, leave.
  Object& actions = root.CreateChild("Actions");
  auto& strip = actions.AddComponent<platform::HorizontalLayoutGroup>();
  strip.spacing = ACTION_GAP;
  strip.childAlignment = platform::TextAnchor::MiddleCenter;
  struct Action {
    const char* name;
    const char* icon;
    const char* caption;
    App::Events event;
  };
  auto& available = actions.AddComponent<MatchActions>();
  auto& captions = actions.AddComponent<CaptionsWhenReadable>();
  // The label a press shows where the captions cannot be read: over the strip, ignoring its layout.
  Object& tip = root.CreateChild("Tip");
  Shape(tip, platform::Sprite::Rounded(SMALL_CORNER));
  auto& tipWords = tip.AddComponent<platform::Text>();
  tipWords.bold = true;
  Themed(tip, Defines::MAIN_FG_COLOR_KEY, Defines::MAIN_BG_COLOR_KEY);
  tip.SetActive(false);
  available.matchComponent = &match;
  int index = 0;
  for (const Action& a : {Action{"Restart", "refresh", "Restart", App::Events::Game_Start},
                          Action{"Undo", "undo", "Undo", App::Events::Undo},
                          Action{"Back", "step-backward", "Previous", App::Events::ClientLookBack},
                          Action{"Forward", "step-forward", "Next", App::Events::ClientLookForward},
                          Action{"Hint", "lightbulb-o", "Hint", App::Events::HintClick},
                          Action{"Close", "times", "Close", App::Events::CloseMatch}}) {
    // Restart asks first when it would throw moves away: its control comes with the dialog.
    const App::Events raised = a.event == App::Events::Game_Start ? App::Events::None : a.event;
    Object& button =
        Button(actions, a.name, "", ACTION_WIDTH, fit.sizes.actionsHeight - SHADOW_DROP,
               ButtonStyle::Common, raised, a.icon);
    captions.captions.push_back(&Caption(button, a.caption));
    auto& onPress = button.AddComponent<CaptionOnPress>();
    onPress.caption = captions.captions.back();
    onPress.tip = &tip;
    // A button whose action would be ignored now is shown faded (Close always works).
    if (index < MatchActions::COUNT)
      available.buttons[static_cast<std::size_t>(index)] =
          &button.AddComponent<platform::CanvasGroup>();
    ++index;
  }

  // Aiming: the faint piece above the column a finger, the mouse or the cursor points at, over
  // the board and its rule tab.
  auto& aim = root.CreateChild("Aim").AddComponent<AimPreview>();
  aim.match = &match;
  aim.fit = &fit;
  auto& pointing = sections.boardEmpty->GetObject().AddComponent<BoardAim>();
  pointing.match = &match;
  pointing.fit = &fit;
  pointing.preview = &aim;
  keys.aim = &aim;

  // Over the board and the actions, under the overlay: the end of a game, and the question a
  // restart asks.
  fit.banner =
      &EndOfGameBanner(root, match, falls, fit.sizes.bannerWidth, fit.sizes.bannerHeight).Rect();
  Engine::Scene::Match::RestartConfirm& confirm = RestartDialog(root, match);
  fit.confirm = &confirm.GetObject().FindChild("Card")->Rect();
  keys.restart = &confirm;
  if (Object* restart = actions.FindChild("Restart")) {
    auto& control = restart->AddComponent<Engine::Scene::Match::RestartControl>();
    control.confirm = &confirm;
  }

  fit.rule = &rule.Rect();
  fit.header = &header.Rect();
  fit.boardSection = &board.Rect();
  fit.frame = &frame.Rect();
  fit.actions = &actions.Rect();
  fit.layers = {sections.boardEmpty,
                sections.boardFirstPlainDim,
                sections.boardSecondPlainDim,
                sections.boardFirstPlain,
                sections.boardSecondPlain,
                sections.boardFirstPlainHighlighted,
                sections.boardSecondPlainHighlighted};

  match.generateUI = &sections;
  match.firstPlayerPieceSection = first.piece;
  match.secondPlayerPieceSection = second.piece;
  match.sceneOverlay = &Overlay(root);
}

}  // namespace kolumo_scenes
