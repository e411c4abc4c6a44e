// screens/flow/ads.h - the advertising start-up.
#pragma once

#include "platform/component.h"

namespace App::Components {

// Initializes the advertising SDK when its object starts; the result is not used. It sits in the
// start scene, which is built once, so the SDK is initialized once per run.
class Ads : public platform::Component {
 public:
  void Start() override;
};

// Holds the SDK's banner; no banner is shown while the stand-in is bound.
class Banner : public platform::Component {
 public:
  void* bannerView = nullptr;
};

}  // namespace App::Components
