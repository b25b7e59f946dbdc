#include "alarm/SoundReference.h"

#include <gtest/gtest.h>

#include <string>

using namespace pendrel;

struct ReferenceCase {
  std::string reference;
  bool isFile;
  std::string path;
  friend void PrintTo(const ReferenceCase &c, std::ostream *os) {
    *os << testing::PrintToString(c.reference);
  }
};

class SoundReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(SoundReferenceTest, FileFormIsThePrefixInAnyLetterCaseWithThePathKeptAsItIs) {
  const ReferenceCase &c = GetParam();
  EXPECT_EQ(isFileReference(c.reference), c.isFile);
  EXPECT_EQ(fileReferencePath(c.reference), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    References, SoundReferenceTest,
    testing::Values(ReferenceCase{"FILE:/home/ann/bell.wav", true, "/home/ann/bell.wav"},
                    ReferenceCase{"file:C:\\Sounds\\bell.wav", true, "C:\\Sounds\\bell.wav"},
                    ReferenceCase{"File:/home/Ann/Bell.WAV", true, "/home/Ann/Bell.WAV"},
                    ReferenceCase{"fIlE:x", true, "x"},
                    ReferenceCase{"FILE:", true, ""},
                    ReferenceCase{"FILE:FILE:x", true, "FILE:x"},
                    ReferenceCase{"FILE: spaced ", true, " spaced "},
                    ReferenceCase{"FILE", false, ""},
                    ReferenceCase{"FIL", false, ""},
                    ReferenceCase{"", false, ""},
                    ReferenceCase{"Alarm01", false, ""},
                    ReferenceCase{" FILE:x", false, ""},
                    ReferenceCase{"FILE;x", false, ""},
                    ReferenceCase{"FILE\x1Ax", false, ""},        // ':' with its case bit cleared
                    ReferenceCase{"\xC4\xB1le:x", false, ""},     // dotless i, not an ASCII letter
                    ReferenceCase{"FI\xC4\xB0LE:x", false, ""}));  // dotted capital I

TEST(EqualIgnoringAsciiCase, FoldsOnlyTheLettersAToZ) {
  EXPECT_TRUE(equalIgnoringAsciiCase("Alarm01", "aLARM01"));
  EXPECT_TRUE(equalIgnoringAsciiCase("", ""));
  EXPECT_FALSE(equalIgnoringAsciiCase("Alarm01", "Alarm0"));
  EXPECT_FALSE(equalIgnoringAsciiCase("@[`{", "`{@["));     // neighbours of the letters
  EXPECT_FALSE(equalIgnoringAsciiCase("\xC3\xA4", "\xC3\x84"));  // ä and Ä stay different
  EXPECT_TRUE(equalIgnoringAsciiCase("\xC3\xA4x", "\xC3\xA4X"));
}
