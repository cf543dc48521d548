// The rules tests' table set: tests/rules/fixtures, loaded into the rules' globals.
#pragma once

#include <gtest/gtest.h>

#include "rules/catalogue.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {

class RulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadCharacterRules(FixtureDir("rules")); }
  static void TearDownTestSuite() { FreeCharacterRules(); }

  static TClassLevels Classes(std::uint8_t c1, std::uint8_t l1, std::uint8_t c2 = 0,
                              std::uint8_t l2 = 0, std::uint8_t c3 = 0, std::uint8_t l3 = 0) {
    return MakeClasses(c1, l1, c2, l2, c3, l3);
  }
};

}  // namespace vellicor::test
