/*
 * Checks where a window is shown when its stored place may no longer fit the screens.
 * placeOnScreens returns a top left corner, and wholeOnScreens then confirms that the window
 * placed there is fully covered. Screens are plain rectangles, so no display is needed.
 */
#include "core/clock/ScreenPlace.h"

#include <gtest/gtest.h>

using namespace pendrel;

namespace {

const QRect Laptop(0, 0, 1280, 800);
// It is 280 pixels taller than the laptop, which leaves an uncovered notch below the laptop.
const QRect Monitor(1280, 0, 1920, 1080);  // to the laptop's right
const QRect Panel(0, 0, 1280, 776);        // the laptop less a 24-pixel panel at the bottom

struct Case {
  const char *what;
  QRect window;
  std::vector<QRect> screens;
  QPoint shownAt;
};

}  // namespace

TEST(ScreenPlace, AWindowNotWhollyOnTheScreensGoesWhollyOnTheNearestOne) {
  // Moves are the shortest that fit: from the notch, the laptop is about 100 pixels up and the
  // monitor about 185 to the right, so the laptop wins. An oversized window is pinned to the
  // screen's top left corner.
  const Case cases[] = {
      {"wholly on the laptop", QRect(60, 5, 95, 25), {Laptop}, {60, 5}},
      {"across both monitors", QRect(1250, 100, 95, 25), {Laptop, Monitor}, {1250, 100}},
      {"on the monitor that is gone", QRect(1500, 40, 95, 25), {Laptop}, {1280 - 95, 40}},
      {"7 pixels in at the right", QRect(1273, 300, 95, 25), {Laptop}, {1280 - 95, 300}},
      {"below the bottom", QRect(100, 900, 200, 200), {Laptop}, {100, 800 - 200}},
      {"above and left", QRect(-500, -60, 95, 25), {Laptop}, {0, 0}},
      {"under the panel", QRect(10, 770, 95, 25), {Panel}, {10, 776 - 25}},
      {"off the monitor's lower part", QRect(1500, 1000, 200, 200), {Laptop, Monitor}, {1500, 1080 - 200}},
      {"below the laptop, nearer the monitor", QRect(1400, 850, 95, 25), {Laptop, Monitor}, {1400, 850}},
      {"in the notch below the laptop", QRect(1000, 900, 95, 25), {Laptop, Monitor}, {1000, 800 - 25}},
      {"larger than the screen", QRect(2000, 50, 300, 300), {QRect(0, 0, 200, 200)}, {0, 0}},
      {"no screen to go by", QRect(1500, 40, 95, 25), {}, {1500, 40}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint at = placeOnScreens(c.window, c.screens);
    EXPECT_EQ(at, c.shownAt);
    // Without screens, or with the 300-pixel window, no place can be whole.
    if (!c.screens.empty() && c.window.width() <= 200) {
      EXPECT_TRUE(wholeOnScreens(QRect(at, c.window.size()), c.screens));
    }
  }
}

TEST(ScreenPlace, WholeMeansEveryPixelOnSomeScreen) {
  EXPECT_TRUE(wholeOnScreens(QRect(0, 0, 1280, 800), {Laptop}));
  EXPECT_FALSE(wholeOnScreens(QRect(1, 0, 1280, 800), {Laptop}));
  // Pixels 1275 to 1279 across and 800 to 809 down lie on neither screen.
  EXPECT_FALSE(wholeOnScreens(QRect(1275, 790, 10, 20), {Laptop, Monitor}));  // the corner below
  EXPECT_TRUE(wholeOnScreens(QRect(1275, 500, 10, 20), {Laptop, Monitor}));
  // Mirrored screens cover the same pixels once.
  EXPECT_TRUE(wholeOnScreens(QRect(10, 10, 50, 50), {Laptop, Laptop}));
  EXPECT_FALSE(wholeOnScreens(QRect(10, 10, 50, 50), {}));
}
