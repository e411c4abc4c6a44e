// The game's screens are not built yet; say so instead of pretending.
#include <cstdio>

int main() {
  std::puts("Kolumo: the game's screens are not built yet. Run scripts/test to run the tests.");
  return 0;
}
