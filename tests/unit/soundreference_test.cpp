/*
 * Checks how a stored alarm sound is told apart as a built-in name or a "FILE:" reference, and how
 * a reference is split for display. The parameterised cases fix what counts as the prefix, the
 * next group the ASCII-only case folding it relies on, and the last the caption made from the path
 * behind the prefix.
 */
#include "core/alarm/SoundReference.h"

#include <gtest/gtest.h>

#include <string>

using namespace pendrel;

struct ReferenceCase {
  std::string reference;
  bool isFile;
  std::string path;
  // googletest finds this by argument-dependent lookup and then names a failing case by its
  // reference.
  friend void PrintTo(const ReferenceCase &c, std::ostream *os) {
    *os << testing::PrintToString(c.reference);
  }
};

class SoundReferenceTest : public testing::TestWithParam<ReferenceCase> {};

// A reference that is not a file must give an empty path, but an empty path does not prove the
// opposite: "FILE:" is a file reference with nothing behind it.
TEST_P(SoundReferenceTest, FileFormIsThePrefixInAnyLetterCaseWithThePathKeptAsItIs) {
  const ReferenceCase &c = GetParam();
  EXPECT_EQ(isFileReference(c.reference), c.isFile);
  EXPECT_EQ(fileReferencePath(c.reference), c.path);
}

// Only the first prefix is removed, so "FILE:FILE:x" leaves "FILE:x", and blanks behind the prefix
// belong to the path.
INSTANTIATE_TEST_SUITE_P(
    References, SoundReferenceTest,
    testing::Values(ReferenceCase{"FILE:/home/ann/bell.wav", true, "/home/ann/bell.wav"},
                    ReferenceCase{"file:C:\\Sounds\\bell.wav", true, "C:\\Sounds\\bell.wav"},
                    ReferenceCase{"File:/home/Ann/Bell.WAV", true, "/home/Ann/Bell.WAV"},
                    ReferenceCase{"fIlE:x", true, "x"}, ReferenceCase{"FILE:", true, ""},
                    ReferenceCase{"FILE:FILE:x", true, "FILE:x"},
                    ReferenceCase{"FILE: spaced ", true, " spaced "}, ReferenceCase{"FILE", false, ""},
                    ReferenceCase{"FIL", false, ""}, ReferenceCase{"", false, ""},
                    ReferenceCase{"Alarm01", false, ""}, ReferenceCase{" FILE:x", false, ""},
                    ReferenceCase{"FILE;x", false, ""},
                    ReferenceCase{"FILE\x1Ax", false, ""},         // ':' with its case bit cleared
                    ReferenceCase{"\xC4\xB1le:x", false, ""},      // dotless i, not an ASCII letter
                    ReferenceCase{"FI\xC4\xB0LE:x", false, ""}));  // dotted capital I

TEST(EqualIgnoringAsciiCase, FoldsOnlyTheLettersAToZ) {
  EXPECT_TRUE(equalIgnoringAsciiCase("Alarm01", "aLARM01"));
  EXPECT_TRUE(equalIgnoringAsciiCase("", ""));
  EXPECT_FALSE(equalIgnoringAsciiCase("Alarm01", "Alarm0"));
  // '@' and '`' differ only in the bit 0x20, just as 'A' and 'a' do, and so do '[' and '{'.
  // Folding by that bit alone would make these texts equal.
  EXPECT_FALSE(equalIgnoringAsciiCase("@[`{", "`{@["));          // neighbours of the letters
  EXPECT_FALSE(equalIgnoringAsciiCase("\xC3\xA4", "\xC3\x84"));  // ä and Ä stay different
  EXPECT_TRUE(equalIgnoringAsciiCase("\xC3\xA4x", "\xC3\xA4X"));
}

// The alarm settings dialog shows a file by its name and keeps its folder for the hint; any of
// the three separators a stored path may hold cuts it, whichever comes last.
TEST(SoundCaption, NamesAFileByItsNameWithTheFolderApart) {
  struct Case {
    const char *reference, *name, *folder;
  };
  // In "/a\b:c/d.wav" the last separator is the final slash, so the earlier backslash and colon
  // stay in the folder. A path that ends in a separator has an empty name.
  for (const Case &c :
       {Case{"Alarm03", "Alarm03", ""}, Case{"FILE:/home/ann/bell.wav", "bell.wav", "/home/ann/"},
        Case{"file:C:\\Sounds\\bell.wav", "bell.wav", "C:\\Sounds\\"},
        Case{"FILE:C:bell.wav", "bell.wav", "C:"}, Case{"FILE:/a\\b:c/d.wav", "d.wav", "/a\\b:c/"},
        Case{"FILE:bell.wav", "bell.wav", ""}, Case{"FILE:/home/ann/", "", "/home/ann/"},
        Case{"FILE:/m\xC3\xBAsica/\xC3\xA1.wav", "\xC3\xA1.wav", "/m\xC3\xBAsica/"}, Case{"FILE:", "", ""}}) {
    SCOPED_TRACE(c.reference);
    const SoundCaption caption = soundCaption(c.reference);
    EXPECT_EQ(caption.name, c.name);
    EXPECT_EQ(caption.folder, c.folder);
  }
  EXPECT_EQ(fileReference("/home/ann/bell.wav"), "FILE:/home/ann/bell.wav");
  EXPECT_EQ(fileReferencePath(fileReference("C:\\x.wav")), "C:\\x.wav");
}
