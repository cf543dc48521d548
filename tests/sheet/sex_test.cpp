// Characters rolled with a sex: names from the lists of the race's people, the sex on the sheet
// and in the record, the random sex, and tables without the lists.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "engine/dice.h"
#include "engine/tables.h"
#include "sheet/appearance.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "sheet/names.h"
#include "tableset/fields.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

constexpr int kDraws = 400;

class Sex : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tables = LoadTableSet(ShippedTablesDir()); }
  static void TearDownTestSuite() { tables = TTableSet(); }

  // The names of a list table, one a line up to its [END].
  static std::set<std::string> ListNames(std::int16_t list) {
    std::set<std::string> names;
    const std::int16_t count = CountTableRows(tables.NamesFile, list);
    for (std::int16_t k = 1; k <= count; ++k) {
      names.insert(TableLine(tables.NamesFile, list, k).str());
    }
    return names;
  }

  // A character of the race (its first combination, level position 1) rolled from a seed.
  static TCharacterRecord Roll(std::uint8_t race, TSexChoice sex, std::uint32_t seed) {
    const int line = CombinationsFor(tables, race).front().Line;
    TRollOptions options;
    options.Sex = sex;
    SetRandomSeed(seed);
    return RollCharacter(tables, race, LevelsFor(tables, race, line, 1), options);
  }

  static inline TTableSet tables;
};

std::string AlignmentLine(const TCharacterRecord& r) {
  return r.Alignment.Name + " " + std::string(SexText(r.Sex)) + " " + r.Race.Name + " ";
}

// Every race and sex over many seeds: the name is one of the lists that table 510 gives the
// race for that sex, every list it gives comes up, and the sheet says the sex.
TEST_F(Sex, NamesComeFromTheListsOfTheRaceAndSex) {
  ASSERT_EQ(NameListsMissingText(tables), "");
  for (int race = 1; race <= kRaceCount; ++race) {
    for (const TSex sex : {TSex::kFemale, TSex::kMale}) {
      // The lists of the race's peoples for the sex, each roll of the people's d% reaching one.
      std::map<std::int16_t, std::set<std::string>> lists;
      for (int roll = 1; roll <= 100; ++roll) {
        const std::int16_t list = NameListFor(tables, static_cast<std::uint8_t>(race), sex, roll);
        if (!lists.contains(list)) lists[list] = ListNames(list);
      }
      std::set<std::int16_t> seen;
      const TSexChoice choice = sex == TSex::kFemale ? TSexChoice::kFemale : TSexChoice::kMale;
      for (std::uint32_t seed = 0; seed < kDraws; ++seed) {
        const TCharacterRecord r = Roll(static_cast<std::uint8_t>(race), choice, seed * 7919u);
        ASSERT_EQ(r.Sex, sex);
        const auto in = std::find_if(lists.begin(), lists.end(),
                                     [&](const auto& l) { return l.second.contains(r.Name); });
        ASSERT_NE(in, lists.end()) << "race " << race << " " << SexText(sex) << ": " << r.Name;
        seen.insert(in->first);
        const std::string bytes(r.Sheet.Bytes());
        EXPECT_NE(bytes.find(AlignmentLine(r)), std::string::npos) << bytes;
      }
      EXPECT_EQ(seen.size(), lists.size()) << "race " << race << ": a list never came up";
    }
  }
}

// The lists of a sex hold no name of the other sex's lists: a name says the sex it was drawn for.
TEST_F(Sex, TheListsOfOneSexShareNoName) {
  namespace f = fields::name_lists;
  for (int race = 1; race <= kRaceCount; ++race) {
    const TRow row = LookupRow(tables.NamesFile, kNameListsTable, static_cast<std::int16_t>(race));
    for (int k = 0; k < f::kPeoples && row.Int(f::Female(k)) != 0; ++k) {
      const std::set<std::string> female = ListNames(row.Int(f::Female(k)));
      const std::set<std::string> male = ListNames(row.Int(f::Male(k)));
      EXPECT_GT(female.size(), 0u);
      EXPECT_GT(male.size(), 0u);
      for (const auto& name : female) EXPECT_FALSE(male.contains(name)) << name;
    }
  }
}

// A random sex draws nothing from the random source: the record's seed with the sex it got rolls
// the same bytes, and both sexes come up about as often.
TEST_F(Sex, ARandomSexIsTheSexItGotWithTheSameSeed) {
  int female = 0;
  for (std::uint32_t seed = 0; seed < 2 * kDraws; ++seed) {
    const auto race = static_cast<std::uint8_t>(1 + seed % kRaceCount);
    const TCharacterRecord random = Roll(race, TSexChoice::kRandom, seed * 104729u);
    const std::uint32_t after = RandSeed;
    ASSERT_NE(random.Sex, TSex::kNone);
    if (random.Sex == TSex::kFemale) ++female;
    const TCharacterRecord given = Roll(
        race, random.Sex == TSex::kFemale ? TSexChoice::kFemale : TSexChoice::kMale, random.Seed);
    EXPECT_EQ(given.Sheet.Block(), random.Sheet.Block()) << "seed " << random.Seed;
    EXPECT_EQ(RandSeed, after);
  }
  EXPECT_GT(female, 2 * kDraws * 2 / 5);
  EXPECT_LT(female, 2 * kDraws * 3 / 5);
}

// Without a sex the roll is as it always was: one draw from table 501, no sex on the sheet.
TEST_F(Sex, WithoutASexTheNameComesFromTable501) {
  const std::set<std::string> all = ListNames(501);
  for (std::uint32_t seed = 0; seed < kDraws; ++seed) {
    const TCharacterRecord r = Roll(17, TSexChoice::kNone, seed);
    EXPECT_EQ(r.Sex, TSex::kNone);
    EXPECT_TRUE(all.contains(r.Name)) << r.Name;
    const std::string bytes(r.Sheet.Bytes());
    EXPECT_NE(bytes.find(r.Alignment.Name + " " + r.Race.Name + " "), std::string::npos);
  }
}

// With a sex, no appearance word barred for the race or the sex comes up; the same words come
// up for everyone without one.
TEST_F(Sex, NoBarredAppearanceWordIsDrawn) {
  // Every word of tables 701 to 704 with whom it is barred for.
  std::map<std::string, TBarred> barred;
  for (const int table : {701, 702, 703, 704}) {
    const int header = tables.GearFile.FindHeader(static_cast<std::int16_t>(table));
    for (int i = header + 2; i < tables.GearFile.LineCount() && tables.GearFile.Row(i).IsRow; ++i) {
      const TRow row(tables.GearFile, i);
      const auto b = ReadBarred(row.Field(fields::gear::kBarred));
      ASSERT_TRUE(b) << "line " << i + 1;
      if (b->Races.any() || b->Female || b->Male) barred[std::string(row.Field(1))] = *b;
    }
  }
  ASSERT_FALSE(barred.empty());
  auto words_of = [](const std::string& appearance) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t end; (end = appearance.find_first_of(",;.", start)) != std::string::npos;
         start = end + 1) {
      std::string w = appearance.substr(start, end - start);
      w.erase(0, w.find_first_not_of(' '));
      if (w.ends_with(" appearance")) w.resize(w.size() - 11);
      words.push_back(w);
    }
    return words;
  };
  int barred_without = 0;
  for (int race = 1; race <= kRaceCount; ++race) {
    for (const TSexChoice choice : {TSexChoice::kFemale, TSexChoice::kMale, TSexChoice::kNone}) {
      for (std::uint32_t seed = 0; seed < kDraws; ++seed) {
        const TCharacterRecord r = Roll(static_cast<std::uint8_t>(race), choice, seed * 31u);
        const TSex sex = choice == TSexChoice::kNone ? TSex::kMale : r.Sex;
        for (const auto& w : words_of(r.Appearance)) {
          const auto it = barred.find(w);
          if (it == barred.end() || !it->second.Bars(static_cast<std::uint8_t>(race), sex)) {
            continue;
          }
          if (choice == TSexChoice::kNone) {
            ++barred_without;
          } else {
            ADD_FAILURE() << "race " << race << " " << SexText(r.Sex) << ": " << w;
          }
        }
      }
    }
  }
  EXPECT_GT(barred_without, 0) << "without a sex the barred words still come up";
}

TEST(ReadBarred, Forms) {
  struct Case {
    const char* text;
    bool valid;
    std::vector<int> races;
    bool female, male;
  } cases[] = {
      {"", true, {}, false, false},
      {"13", true, {13}, false, false},
      {"13-15", true, {13, 14, 15}, false, false},
      {"1-3,10,11,13-15", true, {1, 2, 3, 10, 11, 13, 14, 15}, false, false},
      {"female", true, {}, true, false},
      {"18,male", true, {18}, false, true},
      {"0", false, {}, false, false},
      {"19", false, {}, false, false},
      {"15-13", false, {}, false, false},
      {"13,", false, {}, false, false},
      {"13, 14", false, {}, false, false},
      {"Female", false, {}, false, false},
      {"halfling", false, {}, false, false},
  };
  for (const auto& c : cases) {
    const std::optional<TBarred> b = ReadBarred(c.text);
    ASSERT_EQ(b.has_value(), c.valid) << c.text;
    if (!b) continue;
    std::vector<int> races;
    for (int r = 1; r <= kRaceCount; ++r) {
      if (b->Races[static_cast<std::size_t>(r)]) races.push_back(r);
    }
    EXPECT_EQ(races, c.races) << c.text;
    EXPECT_EQ(b->Female, c.female) << c.text;
    EXPECT_EQ(b->Male, c.male) << c.text;
  }
}

// A set without the lists says what it lacks; so does one whose table 510 names a list that the
// file does not hold.
TEST(NameLists, WhatASetLacks) {
  TTableSet set;
  LoadFixture(set.NamesFile, "NAMES.TBL", "names\n<501> Names\nAnna\n[END]\n");
  EXPECT_EQ(NameListsMissingText(set),
            "NAMES.TBL has no table 510 (the name lists of each race and sex)");
  std::string rows = "names\n<510> lists\n";
  for (int race = 1; race <= kRaceCount; ++race) {
    rows += "r\t" + std::to_string(race) +
            (race == 17 ? "\t40\t521\t522\t100\t523\t524\n" : "\t100\t521\t522\n");
  }
  rows +=
      "[END]\n<521> f\nAnna\n[END]\n<522> m\nBert\n[END]\n<523> f\nCora\n"
      "[END]\n";
  LoadFixture(set.NamesFile, "NAMES.TBL", rows);
  EXPECT_EQ(NameListsMissingText(set),
            "NAMES.TBL has no table 524 (the male names that table 510 gives race 17)");
  LoadFixture(set.NamesFile, "NAMES.TBL", rows + "<524> m\nDirk\n[END]\n");
  EXPECT_EQ(NameListsMissingText(set), "");
  // A human takes the first list up to 40 on the d%, the second above.
  EXPECT_EQ(NameListFor(set, 17, TSex::kFemale, 40), 521);
  EXPECT_EQ(NameListFor(set, 17, TSex::kFemale, 41), 523);
  EXPECT_EQ(NameListFor(set, 17, TSex::kMale, 100), 524);
  EXPECT_EQ(NameListFor(set, 2, TSex::kMale, 100), 522);
}

}  // namespace
}  // namespace vellicor::test
