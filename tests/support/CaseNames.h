#pragma once
// Names for the cases of a parameterised test, from a case's `what` ("a millisecond late:
// tomorrow" → "a_millisecond_late__tomorrow"), as GoogleTest takes them.

#include <cctype>
#include <string>

namespace pendrel::test {

struct CaseName {
  template <class Info>
  std::string operator()(const Info &info) const {
    std::string name = info.param.what;
    for (char &ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch)))
        ch = '_';
    return name;
  }
};

}  // namespace pendrel::test
