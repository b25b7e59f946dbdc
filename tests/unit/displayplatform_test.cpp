// Which window system the clock asks Qt for, and the message when there is none.

#include "core/platform/DisplayPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using pendrel::missingDisplayMessage;
using pendrel::preferX11WhereOffered;

namespace {

// Sets the three variables for one case and puts them back afterwards.
class DisplayEnvironment {
public:
  DisplayEnvironment(const char *display, const char *wayland, const char *platform) {
    for (const char *name : Names)
      saved_.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    set("DISPLAY", display);
    set("WAYLAND_DISPLAY", wayland);
    set("QT_QPA_PLATFORM", platform);
  }
  ~DisplayEnvironment() {
    for (size_t i = 0; i < std::size(Names); ++i)
      set(Names[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }

private:
  static void set(const char *name, const char *value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  static constexpr const char *Names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::vector<std::optional<std::string>> saved_;
};

TEST(DisplayPlatform, X11IsChosenWhereOfferedAndAMissingDisplayIsNamed) {
  struct Case {
    const char *display, *wayland, *platform;
    const char *chosen;   // QT_QPA_PLATFORM afterwards (nullptr: unset)
    const char *missing;  // what the message says is missing, or "" when a display is there
  };
  const Case cases[] = {
      {":0", nullptr, nullptr, "xcb", ""},
      {":0", "wayland-0", nullptr, "xcb", ""},  // XWayland on a Wayland desktop
      {nullptr, "wayland-0", nullptr, nullptr, ""},
      {":0", "wayland-0", "wayland", "wayland", ""},  // the user's own choice is kept
      {nullptr, nullptr, "offscreen", "offscreen", ""},
      {nullptr, nullptr, nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"", "", nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {nullptr, "wayland-0", "xcb", "xcb", "DISPLAY is not set"},
      {":0", nullptr, "wayland-egl", "wayland-egl", "WAYLAND_DISPLAY is not set"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-") + " " +
                 (c.platform ? c.platform : "-"));
    DisplayEnvironment env(c.display, c.wayland, c.platform);
    preferX11WhereOffered();
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    EXPECT_EQ(chosen ? std::string(chosen) : "(unset)", c.chosen ? c.chosen : "(unset)");
    const std::string message = missingDisplayMessage();
    if (*c.missing == '\0') {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_NE(message.find(c.missing), std::string::npos) << message;
      EXPECT_NE(message.find("xvfb-run"), std::string::npos) << message;
    }
  }
}

}  // namespace
