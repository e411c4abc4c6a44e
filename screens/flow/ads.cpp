/*
 * Starts the advertising SDK, passing a callback that does nothing.
 */
#include "screens/flow/ads.h"

#include "platform/services.h"

namespace App::Components {

void Ads::Start() {
  platform::AdsSdk::Current().Initialize([] {});
}

}  // namespace App::Components
