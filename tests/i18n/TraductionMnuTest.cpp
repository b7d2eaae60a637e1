#include "i18n/TraductionMnu.h"

#include <gtest/gtest.h>

TEST(TraductionMnu, TextBeforeColonKeepsItsBlanksAndNeedsAColon) {
  const std::pair<const char*, const char*> Cases[] = {
      {"Luminosité : %d%%", "Luminosité "}, // the French blank before the colon stays
      {"Brightness: %d%%", "Brightness"},
      {" a:b:c", " a"}, // the first colon, blanks kept in front
      {":x", ""},
      {"Saturation", ""}, // no colon, nothing
      {"", ""},
  };
  for (const auto& [Text, Before] : Cases)
    EXPECT_EQ(TextBeforeColon(QString::fromUtf8(Text)), QString::fromUtf8(Before)) << Text;
}
