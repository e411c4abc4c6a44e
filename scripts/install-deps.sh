#!/usr/bin/env bash
# Installs the Debian packages Kolumo needs, when they are missing, by group of need:
#   scripts/install-deps.sh            build: what building and running the game needs
#   scripts/install-deps.sh test       build and test: adds the test, benchmark and fuzzing tools
#   scripts/install-deps.sh web        the web build and its browser test (scripts/web)
#   scripts/install-deps.sh --check G  installs nothing; exit 0 when group G is complete
# Prints nothing when nothing is missing. A new package goes into the group that needs it, with a
# comment saying what for; a new group is one more group_NAME
# array and one line in `groups_for`.
set -euo pipefail

# Building and running: compiler, build tools, the libraries the game links, its fonts.
group_build=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libpng-dev nlohmann-json3-dev
  fonts-dejavu-core fonts-font-awesome
)

# Testing, on top of building.
group_test=(
  googletest libgtest-dev libgmock-dev  # the unit and end-to-end tests
  libbenchmark-dev                      # bench/
  xvfb xauth                            # the real-window test: xvfb-run needs xauth, which xvfb only recommends
  xdotool imagemagick                   # ... clicks the window and captures it (import)
  valgrind
  clang libclang-rt-14-dev              # fuzzing (libFuzzer and its sanitizer runtimes)
  ccache                                # scripts/test keeps compiled objects from run to run
)

# The web build and its browser test, on top of building.
group_web=(
  emscripten                 # the compiler for WebAssembly, with its libc++ and node tools
  dpkg-dev                   # scripts/web-libs.sh unpacks Debian's source packages (dpkg-source)
  python3-fonttools          # web/subset_fonts.py cuts the fonts down
  chromium                   # the browser the test plays in (headless)
  nodejs npm                 # the browser test's driver (puppeteer-core, pinned in web/test)
)

# A package whose command is there already counts as installed: node and npm from another
# source than Debian's (npm comes with such a node).
provided_by_command() {
  case "$1" in
    nodejs) command -v node >/dev/null 2>&1 ;;
    npm) command -v npm >/dev/null 2>&1 ;;
    *) return 1 ;;
  esac
}

groups_for() {
  case "$1" in
    build) echo build ;;
    test) echo build test ;;
    web) echo build web ;;
    *)
      echo "install-deps: unknown group \"$1\"; the groups are build, test and web." >&2
      exit 2
      ;;
  esac
}

check=false
if [[ "${1:-}" == "--check" ]]; then
  check=true
  shift
fi
[[ $# -gt 0 ]] || set -- build

packages=()
for want in "$@"; do
  groups=$(groups_for "$want") || exit 2
  for group in $groups; do
    declare -n list="group_$group"
    packages+=("${list[@]}")
    unset -n list
  done
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || provided_by_command "$p" || missing+=("$p")
done
# The same package may be in two groups asked for together.
if [[ ${#missing[@]} -gt 0 ]]; then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
fi
[[ ${#missing[@]} -eq 0 ]] && exit 0
$check && exit 1

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  apt_get=(apt-get)
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  apt_get=(sudo apt-get)
elif command -v sudo >/dev/null 2>&1 && [[ -t 0 ]]; then
  apt_get=(sudo apt-get)
else
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: install them as root (apt-get install ${missing[*]}) and run again." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
