#pragma once
// Lines of a text as the settings file is read and its backup written: a line ends with CR LF, LF
// or CR, whichever the editor that last saved it used.

#include <string_view>
#include <vector>

namespace pendrel {

// The lines of `text` without their ends. The end of the text closes the last line, and a line
// end at the very end of the text starts no further, empty line.
inline std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (text.substr(end, 2) == "\r\n")
      ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace pendrel
