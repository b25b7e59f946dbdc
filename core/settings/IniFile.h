#pragma once
// The INI text form of the settings file: parsing, lookup, and in-place updates that keep
// comments and unknown content.

#include "core/settings/FileAccess.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pendrel {

// True when `bytes` is UTF-8 text: valid sequences, no NUL bytes.
bool isUtf8Text(std::string_view bytes);

// The text of `text` without leading and trailing bytes with codes up to 32.
std::string_view trimControl(std::string_view text);

// An INI file held in memory as its lines.
//
// Reading: UTF-8 with an optional byte-order mark; lines end with CR LF, LF or CR; each line is
// trimmed of bytes up to 32 and empty lines are dropped. A line that is no UTF-8 text (a NUL
// byte, an invalid sequence) is left out, and so is a UTF-16 byte-order mark in front of the
// first line; unreadLines() names them. ";" starts a comment, "[name]" a section,
// and inside a section "key=value" an entry (key and value trimmed, split at the first "=").
// Any other line (no "=" inside a section, anything but comments before the first section) is kept
// verbatim. Section and key names match ignoring the letter case of A to Z; when a section or a key
// occurs more than once, only the first occurrence is read or written.
//
// Writing: the lines before the first section, then each section as "[name]" followed by its lines,
// with one empty line between two sections and none after the last; every line ends with CR LF.
// The byte-order mark is written only when the parsed text had one.
class IniFile {
public:
  IniFile() = default;

  static IniFile parse(std::string_view bytes);

  // A missing file gives an empty IniFile whose existed() is false. Throws FileError when the file
  // exists but cannot be read, or when it is no UTF-8 text at all (UTF-16, say: no line is).
  static IniFile load(const std::string &path);

  std::string serialize() const;

  // Writes serialize() with writeFileAtomically, creating missing folders. Throws FileError.
  void save(const std::string &path) const;

  // The value of the first entry `key` in the first section `section`, if any.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  // Replaces the value of that entry in place; a missing key is added after the last line of its
  // section, a missing section (with the key) at the end of the file. The value is stored as the
  // file would give it back: line breaks and NUL bytes become blanks, broken UTF-8 sequences
  // U+FFFD, and the ends are trimmed. The key is trimmed. Throws std::invalid_argument for a
  // section name with a line break, a key that the file cannot hold (containing "=" or a line
  // break, or beginning with ";" or "["), or names that are no UTF-8 text.
  void setValue(std::string_view section, std::string_view key, std::string_view value);

  // The numbers (from 1) of the lines that were left out, in order; line 1 also for a UTF-16 mark
  // left out in front of it. A save drops them.
  const std::vector<int> &unreadLines() const { return unreadLines_; }

  // False only for an IniFile returned by load() for a missing file.
  bool existed() const { return existed_; }

  bool hasByteOrderMark() const { return bom_; }
  void setByteOrderMark(bool on) { bom_ = on; }

private:
  struct Line {
    enum class Kind { Comment, Entry, Other };
    Kind kind = Kind::Other;
    std::string text;   // Comment and Other: the whole trimmed line
    std::string key;    // Entry
    std::string value;  // Entry
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };

  const Section *findSection(std::string_view name) const;
  Section *findSection(std::string_view name);

  std::vector<Line> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  std::vector<int> unreadLines_;
  bool bom_ = false;
  bool existed_ = true;
};

}  // namespace pendrel
