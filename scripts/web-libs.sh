#!/usr/bin/env bash
# Builds the libraries the web build links, for WebAssembly, from Debian's source packages:
# zlib, libpng, freetype, SDL2, SDL2_ttf and nlohmann-json, each compiled with -pthread (a
# threaded link refuses objects built without atomics) into one prefix.
#   scripts/web-libs.sh           builds the prefix when it is not there yet; prints its path
#   scripts/web-libs.sh --path    prints the path only (nothing is built)
# The prefix is cached outside the source tree under a name made from this script's content,
# ${KOLUMO_WEB_CACHE:-~/.cache/kolumo-web}/<hash>/prefix, so an edit here builds anew and a
# second build costs nothing. The sources come through apt-get with deb-src lines of the
# machine's own Debian archive, in a private apt configuration: the system's apt is not touched.
# Needs the `web` group of scripts/install-deps.sh (emscripten, dpkg-dev).
set -euo pipefail

script=$(readlink -f "$0")
hash=$(sha256sum "$script" | cut -c1-16)
cache=${KOLUMO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kolumo-web}/$hash
prefix=$cache/prefix
if [[ "${1:-}" == "--path" ]]; then
  echo "$prefix"
  exit 0
fi
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

log() { echo "web-libs: $*" >&2; }
jobs=${KOLUMO_JOBS:-8}
work=$cache/work
rm -rf "$work" "$prefix.partial"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d" \
  "$work/src" "$prefix.partial"
# Some node installs do not find the modules emscripten's JavaScript tools need.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# ---- Sources --------------------------------------------------------------------------------

# The machine's Debian archive, as deb-src lines, in an apt of our own.
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f "$f" ]] && sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$work/apt/sources.list.d/$(basename "$f")"
done
if [[ -f /etc/apt/sources.list ]]; then
  sed -nE 's/^deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$work/apt/sources.list"
else
  : >"$work/apt/sources.list"
fi
apt_opts=(
  -o "Dir::Etc::SourceList=$work/apt/sources.list"
  -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
  -o "Dir::State::Lists=$work/apt/lists"
  -o "Dir::Cache=$work/apt/cache"
  -o "Debug::NoLocking=true"
  -o "APT::Sandbox::User=$(id -un)"
)
log "reading the source lists"
apt-get "${apt_opts[@]}" -qq update

# Fetches and unpacks source package $1 into src/$1. The newest version first; when its files
# are missing from the archive (a security update's source not in the pool yet), the one before.
fetch() {
  local name=$1 version
  mapfile -t versions < <(apt-cache "${apt_opts[@]}" showsrc "$name" | sed -n 's/^Version: //p' |
    sort -u | sort -rV)
  [[ ${#versions[@]} -gt 0 ]] || { log "no source package named $name"; return 1; }
  for version in "${versions[@]}"; do
    local dir=$work/src/$name
    rm -rf "$dir" && mkdir -p "$dir"
    if (cd "$dir" && apt-get "${apt_opts[@]}" -qq --download-only source "$name=$version" >/dev/null 2>&1); then
      (cd "$dir" && dpkg-source --no-check -x ./*.dsc unpacked >/dev/null)
      log "$name $version"
      return 0
    fi
    log "$name $version: not in the archive, trying an older version"
  done
  log "cannot fetch any version of $name"
  return 1
}

for name in zlib libpng1.6 freetype libsdl2 libsdl2-ttf nlohmann-json3; do
  fetch "$name"
done

# ---- Builds ---------------------------------------------------------------------------------

P=$prefix.partial
export CFLAGS="-O2 -pthread" CXXFLAGS="-O2 -pthread" LDFLAGS="-pthread"
export PKG_CONFIG_LIBDIR=$P/lib/pkgconfig
cmake_common=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$P"
  -DCMAKE_PREFIX_PATH="$P"
  -DCMAKE_FIND_ROOT_PATH="$P"
  -DBUILD_SHARED_LIBS=OFF
)
cmake_build() {  # source dir, build dir, options...
  local src=$1 build=$2
  shift 2
  emcmake cmake -S "$src" -B "$build" "${cmake_common[@]}" "$@" >"$build.log" 2>&1 ||
    { tail -30 "$build.log" >&2; return 1; }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
}

log "zlib"
(cd "$work/src/zlib/unpacked" && emconfigure ./configure --static --prefix="$P" >"$work/zlib.log" 2>&1 &&
  emmake make -j "$jobs" libz.a >>"$work/zlib.log" 2>&1 && emmake make install >>"$work/zlib.log" 2>&1) ||
  { tail -30 "$work/zlib.log" >&2; exit 1; }

log "libpng"
cmake_build "$work/src/libpng1.6/unpacked" "$work/build-png" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
  -DZLIB_INCLUDE_DIR="$P/include" -DZLIB_LIBRARY="$P/lib/libz.a" -DSKIP_INSTALL_EXECUTABLES=ON

log "freetype"
cmake_build "$work/src/freetype/unpacked" "$work/build-freetype" \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_ZLIB=ON

log "SDL2 (the longest)"
cmake_build "$work/src/libsdl2/unpacked" "$work/build-sdl2" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON

log "SDL2_ttf"
cmake_build "$work/src/libsdl2-ttf/unpacked" "$work/build-ttf" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$P/lib/cmake/SDL2" \
  -DFREETYPE_INCLUDE_DIRS="$P/include/freetype2" -DFREETYPE_LIBRARY="$P/lib/libfreetype.a"
# The game finds it through pkg-config, as on the desktop.
if [[ ! -f "$P/lib/pkgconfig/SDL2_ttf.pc" ]]; then
  cat >"$P/lib/pkgconfig/SDL2_ttf.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL2_ttf
Description: TrueType fonts for SDL2, built for WebAssembly
Version: 2.20.1
Requires: sdl2 >= 2.0.10
Requires.private: freetype2
Libs: -L\${libdir} -lSDL2_ttf
Cflags: -I\${includedir}/SDL2
EOF
fi

log "nlohmann-json"
cmake_build "$work/src/nlohmann-json3/unpacked" "$work/build-json" -DJSON_BuildTests=OFF

# Paths written into .pc and CMake files name the final prefix, not the partial one.
grep -rlF --include='*.pc' --include='*.cmake' --include='*-config' "$P" "$P" | while read -r f; do
  sed -i "s|$P|$prefix|g" "$f"
done
rm -rf "$prefix"
mv "$P" "$prefix"
touch "$prefix/.complete"
rm -rf "$work"
log "done: $prefix"
echo "$prefix"
