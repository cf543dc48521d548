// Soak run of the shipped tables: every race with every class combination it may take, at every
// level position, for many seeds. Slow; run it with `ctest -L soak` after configuring with
// -DVELLICOR_SOAK=ON, or directly: soak [TABLES-DIR] [SEEDS].
#include <cstdlib>
#include <exception>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "document/sink.h"
#include "engine/dice.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

int main(int argc, char** argv) {
  using namespace vellicor;
  const std::string dir = argc > 1 ? argv[1] : FindTablesDir();
  const int seeds = argc > 2 ? std::atoi(argv[2]) : 20;
  const TTableSet set = LoadTableSet(dir);
  std::vector<int> positions(kLevelPositions);
  std::iota(positions.begin(), positions.end(), 1);
  long characters = 0;
  int failures = 0;
  auto report = [&](const std::string& what, const std::exception& e) {
    if (++failures <= 50) std::cerr << what << ": " << e.what() << '\n';
  };
  try {
    ForEachChoice(set, positions, [&](const TChoice& c) {
      for (int seed = 1; seed <= seeds; ++seed) {
        try {
          SetRandomSeed(static_cast<std::uint32_t>(seed * 7919 + c.Position * 104729 + c.Race));
          TMemorySink sink;
          GenerateCharacter(set, c.Race, c.Classes, sink);
          ++characters;
        } catch (const std::exception& e) {
          report("race " + std::to_string(c.Race) + ", " +
                     set.Combinations[static_cast<std::size_t>(c.Line - 1)].Name.str() +
                     ", position " + std::to_string(c.Position) + ", seed " + std::to_string(seed),
                 e);
        }
      }
    });
  } catch (const std::exception& e) {
    report("the levels of a choice", e);  // the walk ends here
  }
  std::cout << characters << " characters generated, " << failures << " failures\n";
  return failures == 0 ? 0 : 1;
}
