// platform/platform.h - our small engine, in one include.
//
// Index
//   math.h            Vector2, Vector3, Color, Rect (canvas units, y up)
//   component.h       Component: Start, Update, OnDestroy, OnValidate, OnPointerClick, OnKey,
//                     Invoke(&T::Method, seconds); PointerData, KeyEvent
//   object.h          Object (name, active flag, parent, ordered children, components) and
//                     RectTransform (local/world position, requested/current size, scale, Euler
//                     angles, stretch, world rectangle)
//   ui.h              Image (color, Sprite: rect, rounded rect, circle, icon), Text, CanvasGroup,
//                     BoxCollider2D, SpriteAtlas, TextAnchor
//   layout.h          VerticalLayoutGroup, HorizontalLayoutGroup
//   canvas.h          Canvas: reference resolution, scale to the window, pixel <-> canvas
//   prefab.h          Prefab: a recipe that builds a subtree under a parent ("cloning a template")
//   animator.h        AnimatorController, Animator: states, triggers, tweens
//   runtime.h         Runtime: scenes by name, the frame loop, input, hit-testing, layout
//   draw.h            ForEachDrawn: the draw list in order with world rectangles and alpha
//   services.h        DebugLog, Screen, DataFolder (--data-dir), Browser, AdsSdk, test doubles
//   color_picker.h    ColorPicker control (HSV + alpha)
//   json.h            nlohmann::json aliases, shortest float text
//   clock.h           Clock, SystemClock, FakeClock (monotonic frame time, wall time)
//   thread_pool.h     TaskRunner, ThreadPool, ManualTaskRunner
//   headless_driver.h HeadlessDriver: scenes, frames, taps by path, readings, for tests
//
// How a backend drives the runtime
//   Start-up: install the real services (DataFolder, Browser, WindowScreen::Instance().Report),
//   make a Runtime, set GetCanvas().referenceResolution if not 1080 x 1920, register the scenes
//   (RegisterScene(name, builder)), LoadScene(first scene).
//   Every frame:
//     1. Input: WindowScreen::Instance().Report({pixel w, pixel h}) when the window changed;
//        TapPixel(pixel) for each finger or mouse release (or Tap(canvas point)); Key(...) for
//        keys. They are queued and delivered at the start of the next Step().
//     2. runtime.Step() - input, delayed calls, starts, updates, animators, scene load, layout.
//     3. Draw: ForEachDrawn(runtime, fn) hands the items in drawing order. Per item: rect is the
//        canvas rectangle (Canvas::CanvasToPixel for pixels; pixel y = -canvas y * scale),
//        alpha is the product of the CanvasGroup alphas down the tree (multiply by the element's
//        color alpha), image before text. Inactive objects and subtrees at alpha 0 are left out.
//     4. Stop when runtime.QuitRequested().
//   Reading the tree directly works too: Runtime::Root(i), Object::Child(i) in order,
//   Object::ActiveInHierarchy(), GetImage()/GetText()/GetCanvasGroup(), RectTransform::WorldRect().
//
// How a scene builder uses it
//   runtime.RegisterScene("MainMenu", [](platform::Scene& scene) {
//     platform::Object& root = scene.CreateObject("MainMenu");
//     root.Rect().SetStretch(true);
//     auto& column = root.AddComponent<platform::VerticalLayoutGroup>();
//     column.spacing = 20;
//     platform::Object& play = root.CreateChild("Play");
//     play.Rect().SetSize(600, 120);
//     play.AddComponent<platform::Image>().color = {0.2f, 0.4f, 0.8f, 1};
//     play.AddComponent<App::Components::Click>().event1 = App::Events::MatchLocalSetupStartClick;
//   });
//   Fields the scene sets are public members assigned after AddComponent; Start() runs later.
//
// Notes for scene builders
//   - Taps ignore alpha: a hidden element (group alpha 0) still catches taps where it lies. Give
//     decorative layers over a tap layer a CanvasGroup with blocksRaycasts = false (the piece
//     layers over the board's column taps, a fading overlay), or set Image::raycastTarget false.
//   - A layout group owns the positions of its children; an object that moves by itself (a view
//     parked at x 10000, a template) is a root, under a parent without a group, or ignores layout.
//   - Stretch covers the parent; a rectangle that also sizes itself from its children stretches
//     its width only (SetStretch(true, false)).
//   - A component that must outlive its scene (the scene flow) sits on a root kept with
//     Runtime::KeepAcrossScenes.
//   - Templates are Prefabs held by value in the component that copies them.
#pragma once

#include "platform/animator.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/color_picker.h"
#include "platform/component.h"
#include "platform/draw.h"
#include "platform/layout.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/prefab.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/thread_pool.h"
#include "platform/ui.h"
