#pragma once
// The program's windows besides the clock: each created once at start, in a fixed order, and
// reused; the clock's menu opens them modally.

#include <memory>

namespace pendrel {

class ClockWindow;
class FormatEditor;

class ProgramWindows {
public:
  // Creates the windows after the clock window and connects the clock's menu to them.
  explicit ProgramWindows(ClockWindow &clock);
  ~ProgramWindows();

  FormatEditor &formatEditor() const { return *formatEditor_; }

private:
  ClockWindow &clock_;
  std::unique_ptr<FormatEditor> formatEditor_;
};

}  // namespace pendrel
