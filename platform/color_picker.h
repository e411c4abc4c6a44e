// platform/color_picker.h - a color picker control: hue, saturation, value and alpha.
//
// The control builds its own children under its object (when it starts, or at Build()): a
// saturation-value field for the current hue, a hue bar, an alpha bar and a preview swatch, with
// a marker on each. The field and the bars are smooth gradients (ui.h's pattern sprites, which
// the backend makes into a texture once per hue), and a checkerboard shows through the alpha bar
// and the preview, so a clear color does not look white. The bars and the preview are at least
// `barPixels` tall in the window, so a thumb can hold them.
//
// A press on the field or a bar picks the value under the finger, and every movement of a drag
// that began there picks again (clamped to that part, wherever the finger goes) until it lifts.
// The field and the bars are controls (platform::Selectable): with the keyboard focus, the arrow
// keys step their values (the field: saturation left and right, value up and down; the bars:
// left and right). Listeners hear every change of the color, whether picked or set: SetColor()
// with the color the picker already has changes nothing and notifies no one, which is what lets a
// listener set the picker to the color it just heard.
#pragma once

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

struct Hsva {
  float h = 0;  // hue, 0..1 (0 red, 1/3 green, 2/3 blue)
  float s = 0;  // saturation, 0..1
  float v = 1;  // value, 0..1
  float a = 1;  // alpha, 0..1
  friend bool operator==(const Hsva&, const Hsva&) = default;
};

Color HsvaToColor(const Hsva& hsva);
// Hue and saturation have no meaning for greys and black; `keep` supplies them then.
Hsva ColorToHsva(const Color& color, const Hsva& keep = {});

class ColorPicker : public Component {
 public:
  ColorPicker() { FollowChanges(); }  // it answers its own size
  using Listener = std::function<void(const Color&)>;

  // The smallest height of the bars and the preview, in window pixels (on a dense display, window
  // units: Screen::PixelsPerPoint pixels each), never more than a quarter of the picker's height.
  float barPixels = 44;
  // How far one arrow key moves a value: saturation, value and alpha by 1/20, hue by 1/36.
  static constexpr float STEP = 1.0f / 20;
  static constexpr float HUE_STEP = 1.0f / 36;

  Color GetColor() const { return color_; }
  Hsva GetHsva() const { return hsva_; }
  // Sets the color; listeners are told unless it equals the current color.
  void SetColor(const Color& color);
  // Sets hue, saturation, value and alpha, as a pick does; listeners are told if the color changes.
  void SetHsva(const Hsva& hsva);

  // Listeners run in the order they were added; one added or removed while others run takes
  // effect from the next change.
  int AddListener(Listener listener);
  void RemoveListener(int id);

  enum class Part {
    Field,  // x: saturation left to right, y: value bottom to top
    Hue,    // x: hue left to right
    Alpha,  // x: alpha left to right
  };
  // Picks from a canvas point inside a part (clamped to it), as a press or a drag there does.
  void PickAt(Part part, Vector2 canvasPoint);
  // Moves a part's values by arrow steps (see STEP); false for a direction the part has not.
  bool StepPart(Part part, int dx, int dy);

  // Makes the children now (Start() does it when it has not been done).
  void Build();
  bool IsBuilt() const { return built_; }

  void Start() override;
  void Update() override;

 private:
  void Changed();
  void Arrange();
  void Paint();

  // Window pixels per unit of the picker's own rectangle (its scales and the canvas's).
  float PixelsPerUnit() const;

  Color color_{1, 1, 1, 1};
  Hsva hsva_{0, 0, 1, 1};
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  bool built_ = false;
  Vector2 arrangedFor_{-1, -1};
  float arrangedScale_ = -1;
  Object* field_ = nullptr;
  Object* hue_ = nullptr;
  Object* alpha_ = nullptr;
  Object* ramp_ = nullptr;  // the alpha bar's color, over its checkerboard
  Object* preview_ = nullptr;
  Object* previewColor_ = nullptr;
  Object* fieldMarker_ = nullptr;
  Object* hueMarker_ = nullptr;
  Object* alphaMarker_ = nullptr;
};

}  // namespace platform
