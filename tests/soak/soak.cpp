// Soak run of the shipped tables: every race with every class combination it may take, at every
// level position, for many seeds. Slow; run it with `ctest -L soak` after configuring with
// -DVELLICOR_SOAK=ON, or directly: soak [TABLES-DIR] [SEEDS].
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "engine/dice.h"
#include "rules/catalogue.h"
#include "choices/choices.h"
#include "rules/levels.h"
#include "document/sink.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

int main(int argc, char** argv) {
  using namespace vellicor;
  const std::string dir = argc > 1 ? argv[1] : FindTablesDir();
  const int seeds = argc > 2 ? std::atoi(argv[2]) : 20;
  const TTableSet set = LoadTableSet(dir);
  long characters = 0;
  int failures = 0;
  for (int race = 1; race <= kRaceCount; ++race) {
    for (const auto& combination : CombinationsFor(set, static_cast<std::uint8_t>(race))) {
      for (int position = 1; position <= 30; ++position) {
        for (int seed = 1; seed <= seeds; ++seed) {
          TClassLevels classes = combination.Classes;
          try {
            ChooseLevels(set, static_cast<std::uint8_t>(race), classes,
                         static_cast<std::uint8_t>(position));
            SetRandomSeed(static_cast<std::uint32_t>(seed * 7919 + position * 104729 + race));
            TMemorySink sink;
            GenerateCharacter(set, static_cast<std::uint8_t>(race), classes, sink);
            ++characters;
          } catch (const std::exception& e) {
            if (++failures <= 50) {
              std::cerr << "race " << race << ", " << combination.Name << ", position " << position
                        << ", seed " << seed << ": " << e.what() << '\n';
            }
          }
        }
      }
    }
  }
  std::cout << characters << " characters generated, " << failures << " failures\n";
  return failures == 0 ? 0 : 1;
}
