#include "core/format/DateFormatBuilder.h"

#include <algorithm>

namespace pendrel {

// A day-of-week token brings its own space: a day name is always followed by something else in
// a date.
const std::array<DateToken, DateFormatBuilder::TokenCount> DateFormatBuilder::Tokens = {{
    {"dddd", "dddd ", TokenGroup::DayOfWeek},
    {"ddd", "ddd ", TokenGroup::DayOfWeek},
    {"dd", "dd", TokenGroup::Day},
    {"d", "d", TokenGroup::Day},
    {"mmmm", "mmmm", TokenGroup::Month},
    {"mmm", "mmm", TokenGroup::Month},
    {"mm", "mm", TokenGroup::Month},
    {"m", "m", TokenGroup::Month},
    {"yyyy", "yyyy", TokenGroup::Year},
    {"yy", "yy", TokenGroup::Year},
    {"- (hyphen)", "-", TokenGroup::None},
    {"/ (slash)", "/", TokenGroup::None},
    {"^ (space)", " ", TokenGroup::None},
}};

TokenGroup DateFormatBuilder::groupOf(int token) {
  return isToken(token) ? Tokens[static_cast<size_t>(token)].group : TokenGroup::None;
}

bool DateFormatBuilder::isUsed(TokenGroup group) const {
  return group != TokenGroup::None && std::any_of(appended_.begin(), appended_.end(),
                                                  [group](int token) { return groupOf(token) == group; });
}

bool DateFormatBuilder::canAppend(int token) const {
  return isToken(token) && !isUsed(groupOf(token)) && tokenCount() < MaxTokens;
}

bool DateFormatBuilder::append(int token) {
  if (!canAppend(token))
    return false;
  // A day name right after a day number would run into it ("d" + "dddd" reads as "ddddd", the
  // short date): a space keeps the two apart, as the day name's own space does after it.
  std::string added = Tokens[static_cast<size_t>(token)].appended;
  if (groupOf(token) == TokenGroup::DayOfWeek && !text_.empty() && text_.back() == 'd')
    added.insert(0, 1, ' ');
  appended_.push_back(token);
  appendedLengths_.push_back(added.size());
  text_ += added;
  return true;
}

int DateFormatBuilder::takeBackLast() {
  if (appended_.empty())
    return -1;
  const int token = appended_.back();
  text_.resize(text_.size() - appendedLengths_.back());
  appended_.pop_back();
  appendedLengths_.pop_back();
  return token;
}

void DateFormatBuilder::clear() {
  text_.clear();
  appended_.clear();
  appendedLengths_.clear();
}

}  // namespace pendrel
