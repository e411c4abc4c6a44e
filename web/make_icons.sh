#!/usr/bin/env bash
# Draws the web app's icons in the theme's default colors: a 3x3 piece of the board on the
# game's background, with a line of three pieces. The PNGs are kept in the tree; run this again
# after a change (needs ImageMagick, in the test group of scripts/install-deps.sh).
#   web/make_icons.sh
set -euo pipefail
cd "$(dirname "$0")"

bg='#070b1d'     # MAIN_BG
board='#402e9f'  # BOARD_BG
slot='#2f2175'   # SLOT_BG
first='#eb372e'  # FIRST_PIECE
second='#faa71c' # SECOND_PIECE

# draw SIZE INSET OUT: the board fills the square less INSET (a fraction) on each side.
draw() {
  local size=$1 inset=$2 out=$3
  local -a args
  mapfile -t args < <(awk -v s="$size" -v inset="$inset" -v board="$board" -v slot="$slot" \
    -v first="$first" -v second="$second" 'BEGIN {
      b0 = s * inset; b1 = s - b0; w = b1 - b0; cell = w / 3; r = cell * 0.36;
      print "-fill"; print board;
      print "-draw"; printf "roundrectangle %f,%f %f,%f %f,%f\n", b0, b0, b1, b1, w * 0.09, w * 0.09;
      # Top row first; three first pieces on a diagonal, two second pieces beside them.
      split("s s f s f t f t f", grid, " ");
      for (row = 0; row < 3; ++row) for (col = 0; col < 3; ++col) {
        c = grid[row * 3 + col + 1];
        x = b0 + (col + 0.5) * cell; y = b0 + (row + 0.5) * cell;
        print "-fill"; print (c == "f" ? first : c == "t" ? second : slot);
        print "-draw"; printf "circle %f,%f %f,%f\n", x, y, x + r, y;
      }
    }')
  convert -size "${size}x${size}" "xc:$bg" "${args[@]}" -strip -define png:compression-level=9 "$out"
}

draw 192 0.1 icon-192.png
draw 512 0.1 icon-512.png
# A maskable icon keeps what matters inside the middle 80% circle: a smaller board.
draw 512 0.22 icon-maskable-512.png
