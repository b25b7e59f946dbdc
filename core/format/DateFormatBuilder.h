#pragma once
// Building a date format from tokens, as the format editor's builder field does it: tokens are
// appended one at a time, at most one of each group (day of week, day, month, year) and
// separators any number of times, up to MaxTokens in all; back-space takes back the last one and
// frees its group again.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace pendrel {

// The groups of date tokens. A built format holds at most one token of each group; separators
// belong to none.
enum class TokenGroup { None, DayOfWeek, Day, Month, Year };

struct DateToken {
  const char *caption;   // the token as the editor's label shows it
  const char *appended;  // what appending it adds to the format
  TokenGroup group;
};

class DateFormatBuilder {
public:
  static constexpr int TokenCount = 13;
  // How many tokens a format may hold. Back-space can always take back every one of them.
  static constexpr int MaxTokens = 15;
  // The tokens, by number: dddd, ddd, dd, d, mmmm, mmm, mm, m, yyyy, yy, hyphen, slash, space.
  static const std::array<DateToken, TokenCount> Tokens;

  static bool isToken(int token) { return token >= 0 && token < TokenCount; }
  // The group of token `token`; None for separators and for a number that is no token.
  static TokenGroup groupOf(int token);

  // Whether `token` can be appended now: a token, its group not yet used, the format not full.
  bool canAppend(int token) const;
  // Appends `token`; false, changing nothing, when it cannot be appended.
  bool append(int token);
  // Takes back the last token appended and returns it; -1, changing nothing, when there is none.
  int takeBackLast();
  void clear();

  bool isUsed(TokenGroup group) const;
  const std::string &text() const { return text_; }
  int tokenCount() const { return static_cast<int>(appended_.size()); }

private:
  std::string text_;
  std::vector<int> appended_;            // the tokens, in order
  std::vector<size_t> appendedLengths_;  // what each added to the text
};

}  // namespace pendrel
