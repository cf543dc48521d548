// The rules tests' table set: the three rules files of tests/rules/fixtures.
#pragma once

#include <gtest/gtest.h>

#include "rules/catalogue.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {

class RulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadCharacterRules(tables, FixtureDir("rules")); }
  static void TearDownTestSuite() { tables = TTableSet(); }

  static TClassLevels Classes(std::uint8_t c1, std::uint8_t l1, std::uint8_t c2 = 0,
                              std::uint8_t l2 = 0, std::uint8_t c3 = 0, std::uint8_t l3 = 0) {
    return MakeClasses(c1, l1, c2, l2, c3, l3);
  }

 public:
  static inline TTableSet tables;
};

}  // namespace vellicor::test
