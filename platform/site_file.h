// platform/site_file.h - a file the web app serves beside its page, fetched when first needed.
//
// The page preloads only what every start uses; data that few games need (the 7x6 opening book)
// stays on the site until the game asks for it, and the service worker keeps it for offline play
// once fetched. The fetch waits for the download, so it must not run on the page's main thread:
// the caller is a search's thread. Outside a page there is no site, and the call says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SiteFile {
  std::vector<uint8_t> bytes;
  std::string error;  // empty when `bytes` holds the file
};

// `path` is relative to the page ("book/opening_7x6_win4.bin"). Any thread but the page's main one.
SiteFile FetchSiteFile(const std::string& path);

}  // namespace platform
