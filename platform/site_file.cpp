#include "platform/site_file.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <cstring>
#endif

namespace platform {

SiteFile FetchSiteFile(const std::string& path) {
  SiteFile file;
#ifdef __EMSCRIPTEN__
  // A synchronous fetch blocks its thread until the download ends: the page's own thread would
  // freeze the screen, and the browser allows it only in workers anyway.
  if (emscripten_is_main_browser_thread()) {
    file.error = "fetched on the page's main thread";
    return file;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, path.c_str());
  if (!fetch) {
    file.error = "the fetch could not start";
    return file;
  }
  if (fetch->status == 200 && fetch->data) {
    const auto* data = reinterpret_cast<const uint8_t*>(fetch->data);
    file.bytes.assign(data, data + fetch->numBytes);
  } else {
    file.error = "the site answered " + std::to_string(fetch->status);
  }
  emscripten_fetch_close(fetch);
#else
  file.error = "no web page serves " + path;
#endif
  return file;
}

}  // namespace platform
