// The statistics screen, top to bottom: the header, the bars of the opponents under a legend of
// the three colors, the bars of the board shapes played most, and Reset. Sizes are canvas units
// on the 1080 x 1920 reference.
#include "screens/stats/stats_scene.h"

#include <string>

#include "screens/common/question.h"
#include "screens/common/screen_keys.h"
#include "screens/common/widgets.h"
#include "screens/stats/stats_main.h"

namespace kolumo_scenes {

namespace {

using App::Defines;
using App::Scenes::Statistics::BarRow;
using platform::Object;

// Every text reads at 12 px or more on a phone of 360 x 640, where a unit is a third of a pixel.
constexpr float LINE_HEIGHT = 48;
constexpr float BAR_HEIGHT = 50;
// A text line, 8 units of space and the bar: 48 + 8 + 50 = 106.
constexpr float ROW_HEIGHT = LINE_HEIGHT + 8 + BAR_HEIGHT;
constexpr float ROW_GAP = 10;
constexpr float NAME_SIZE = 44;
constexpr float DETAIL_SIZE = 38;
constexpr float COUNT_SIZE = 38;
constexpr float HEADING_HEIGHT = 64;
constexpr float LEGEND_HEIGHT = 48;
// Refresh deals the shapes played most to these rows and hides the rows left over, so this number
// is how many shapes the screen can show at once.
constexpr int BOARD_ROWS = 2;

// Won, drawn and lost: their names and the colors of their segments and their counts.
struct Part {
  // The name is both the legend's word and the object name of the segment, so paths such as
  // Bar/Won change with it.
  const char* name;
  std::string_view fill;
  std::string_view text;
};
// The order must stay won, drawn, lost: Row puts PARTS[i] at segments[i] and counts[i], and the
// view's Draw fills those by the same index.
constexpr Part PARTS[3] = {
    {"Won", Defines::BUTTON_SPECIAL_BG_COLOR_KEY, Defines::BUTTON_SPECIAL_FG_COLOR_KEY},
    {"Drawn", Defines::MAIN_FG_COLOR_KEY, Defines::MAIN_FG_INVERT_COLOR_KEY},
    {"Lost", Defines::BUTTON_SELECTED_BG_COLOR_KEY, Defines::BUTTON_SELECTED_FG_COLOR_KEY},
};

// The pictures here are decoration only, so they are kept out of the search for what a tap hits.
platform::Image& Shape(Object& o, platform::Sprite sprite) {
  auto& image = o.AddComponent<platform::Image>();
  image.sprite = std::move(sprite);
  image.raycastTarget = false;
  return image;
}

// A name at the left and a line of games and streaks at the right, over the bar.
BarRow Row(Object& section, std::string name, std::string title) {
  BarRow row;
  // Copied before the move below empties the name. For an opponent it is also the key Refresh
  // looks up in the statistics, so a name that matches no key draws an empty tally.
  row.key = name;
  Object& root = Box(section, std::move(name), PAGE_WIDTH, ROW_HEIGHT);
  row.root = &root;
  Object& label = Box(root, "Name", PAGE_WIDTH * 0.5f, LINE_HEIGHT);
  row.name = &Label(label, std::move(title), NAME_SIZE, Defines::MAIN_FG_COLOR_KEY, true,
                    platform::TextAnchor::MiddleLeft);
  // The detail starts at 0.32 of the width and ends at 1.0, while the name's box ends at 0.5. The
  // boxes overlap, which works because the name is aligned left and the detail right: a short name
  // leaves its room to a long detail.
  Object& detail = Box(root, "Detail", PAGE_WIDTH * 0.68f, LINE_HEIGHT);
  detail.Rect().SetLocalPosition(PAGE_WIDTH * 0.32f, 0);
  row.detail = &Label(detail, "", DETAIL_SIZE, Defines::MAIN_FG_COLOR_KEY, false,
                      platform::TextAnchor::MiddleRight);

  Object& track = Box(root, "Bar", PAGE_WIDTH, BAR_HEIGHT);
  // Down by 106 - 50 = 56 units, which is the text line and the space under it, so the bar ends at
  // the bottom of the row.
  track.Rect().SetLocalPosition(0, -(ROW_HEIGHT - BAR_HEIGHT));
  Shape(track, platform::Sprite::Rounded(BAR_HEIGHT * 0.5f));
  Themed(track, Defines::SLOT_BG_COLOR_KEY);
  row.track = &track.Rect();
  for (std::size_t i = 0; i < 3; ++i) {
    // Starts with no width; Draw gives each segment its place and width and leaves the height set
    // here.
    Object& segment = Box(track, PARTS[i].name, 0, BAR_HEIGHT);
    Shape(segment, platform::Sprite::Rounded(BAR_HEIGHT * 0.5f));
    Themed(segment, PARTS[i].fill);
    row.segments[i] = &segment.Rect();
    Object& count = segment.CreateChild("Count");
    // Stretched over its segment, so the count follows the width that Draw sets.
    count.Rect().SetStretch(true);
    row.counts[i] = &Label(count, "", COUNT_SIZE, PARTS[i].text, true);
  }
  // Returned by value: the row holds only pointers to what the scene owns, so its copies in the
  // view's lists reach the same objects.
  return row;
}

Object& Heading(Object& section, std::string text) {
  Object& heading = Box(section, "Heading", PAGE_WIDTH, HEADING_HEIGHT);
  Label(heading, std::move(text), HEADING_SIZE * 1.2f, Defines::BUTTON_SPECIAL_BG_COLOR_KEY, true,
        platform::TextAnchor::MiddleLeft);
  return heading;
}

// The key to the colors: a dot and a word for each part.
void Legend(Object& section) {
  // Drawn from the same PARTS as the segments, so the legend's colors cannot drift from the bars'.
  Object& legend = Box(section, "Legend", PAGE_WIDTH, LEGEND_HEIGHT);
  auto& row = legend.AddComponent<platform::HorizontalLayoutGroup>();
  row.spacing = 18;
  row.childAlignment = platform::TextAnchor::MiddleLeft;
  for (const Part& part : PARTS) {
    Object& dot = Box(legend, std::string(part.name) + " Dot", 34, 34);
    Shape(dot, platform::Sprite::Circle());
    Themed(dot, part.fill);
    Label(Box(legend, part.name, 170, LEGEND_HEIGHT), part.name, DETAIL_SIZE,
          Defines::MAIN_FG_COLOR_KEY, false, platform::TextAnchor::MiddleLeft);
  }
}

// The height is added up by hand to match what the column lays out; extra is for a child besides
// heading and rows, its gap included. Opponents: 64 + (48 + 10) + 8 * (106 + 10) = 1050, the same
// as ten children of 960 units and nine gaps of 10.
Object& Section(Object& page, std::string name, int rows, float extra) {
  Object& section = Box(page, std::move(name), PAGE_WIDTH,
                        HEADING_HEIGHT + extra + rows * (ROW_HEIGHT + ROW_GAP));
  auto& column = section.AddComponent<platform::VerticalLayoutGroup>();
  column.spacing = ROW_GAP;
  return section;
}

}  // namespace

void BuildStatistics(platform::Scene& scene) {
  const Screen screen = MakeScreen(scene, "Statistics", 36);
  auto& controller = screen.root->AddComponent<App::Scenes::Statistics::Main>();
  auto& view = screen.root->AddComponent<App::Scenes::Statistics::StatisticsView>();
  // Draw shares this width among the segments, so it has to equal the width Row gives the track.
  view.barWidth = PAGE_WIDTH;
  Object& page = *screen.page;
  Header(page, "Statistics", App::Events::CloseStatisticsClick);

  // Eight rows: the person, the beginner, five levels and the master. A row added below needs this
  // count raised too.
  Object& opponents = Section(page, "Opponents", 8, LEGEND_HEIGHT + ROW_GAP);
  Heading(opponents, "Opponents");
  Legend(opponents);
  BarRow person = Row(opponents, "person", "A person");
  // Makes the detail line tell each side's wins instead of streaks. Set before the push, which
  // stores a copy.
  person.person = true;
  view.opponents.push_back(person);
  view.opponents.push_back(Row(opponents, "beginner", "Beginner"));
  for (int level = 1; level <= 5; ++level)
    view.opponents.push_back(
        Row(opponents, "level" + std::to_string(level), "Level " + std::to_string(level)));
  view.opponents.push_back(Row(opponents, "master", "Master"));

  Object& boards = Section(page, "Boards", BOARD_ROWS, 0);
  Heading(boards, "Boards");
  // "Board 1" is only the object's name for paths; Refresh replaces the key with that of the shape
  // shown.
  for (int i = 1; i <= BOARD_ROWS; ++i)
    view.boards.push_back(Row(boards, "Board " + std::to_string(i), ""));
  Object& none = Box(boards, "None", PAGE_WIDTH, ROW_HEIGHT);
  Label(none, "A game counts here once it has ended.", DETAIL_SIZE, Defines::MAIN_FG_COLOR_KEY,
        false, platform::TextAnchor::MiddleLeft);
  view.noBoards = &none;

  Button(page, "Reset", "Reset statistics", 720, 130, ButtonStyle::Common,
         App::Events::ResetStatisticsClick, "trash");

  Question& question = BuildQuestion(*screen.root, "Reset statistics? Every count goes back to 0.",
                                     "Reset", "Cancel");
  controller.resetQuestion = &question;
  controller.view = &view;
  auto& keys = screen.root->AddComponent<ScreenKeys>();
  // While the question is open, back answers it with No and the screen stays; a second press then
  // leaves. The controller ignores CloseStatisticsClick as long as the question is open, so
  // raising that alone would do nothing.
  keys.back = [&question] {
    RaiseAsTap(question.IsOpen() ? App::Events::DialogNoClick : App::Events::CloseStatisticsClick);
  };
  // Enter confirms an open question and otherwise does nothing, so it cannot start a reset by
  // itself.
  keys.enter = [&question] {
    if (question.IsOpen()) RaiseAsTap(App::Events::DialogYesClick);
  };
  controller.sceneOverlay = &Overlay(*screen.root);
}

}  // namespace kolumo_scenes
