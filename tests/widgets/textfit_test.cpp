// The splash's and About's texts are whole in whatever fonts the machine has. Run once with the
// machine's fonts and once (ctest's widgets.text_fit_dejavu_only) with fontconfig pointed at a
// folder of DejaVu fonts only, as on a machine with nothing but the package's dependencies.

#include "ui/common/LabelButton.h"
#include "ui/info/AboutWindow.h"
#include "ui/info/SplashWindow.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace pendrel;

namespace {

// Pixels that differ from the label's background (its top-left corner, where no text reaches).
struct Ink {
  int pixels = 0;
  int onBorder = 0;  // in the outermost rows and columns, where a cut glyph leaves its ink
};

Ink inkOf(QWidget &label) {
  const QImage image = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb background = image.pixel(0, 0);
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) {
        ++ink.pixels;
        if (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1)
          ++ink.onBorder;
      }
  return ink;
}

// The same text, font and alignment on a label with room to spare: four times the height, and
// four times the width where the label does not wrap (a wrapping label keeps its width, so it
// wraps the same way).
bool wraps(const QLabel &label) { return label.wordWrap(); }
bool wraps(const LabelButton &) { return false; }
void setWrap(QLabel &label, bool wrap) { label.setWordWrap(wrap); }
void setWrap(LabelButton &, bool) {}

// A label, or a button that looks like one.
template <class Label>
Ink inkWithRoom(const Label &label) {
  Label roomy(label.text());
  roomy.setFont(label.font());
  roomy.setAlignment(label.alignment());
  setWrap(roomy, wraps(label));
  roomy.setPalette(label.palette());
  roomy.setAutoFillBackground(true);
  roomy.resize(wraps(label) ? label.width() : label.width() * 4, label.height() * 4);
  return inkOf(roomy);
}

template <class Label>
void expectWhole(Label *label) {
  ASSERT_NE(label, nullptr);
  SCOPED_TRACE(label->objectName().toStdString() + ": " + label->text().toStdString() + " in " +
               QFontInfo(label->font()).family().toStdString() + " " +
               std::to_string(label->font().pixelSize()) + " px");
  label->setAutoFillBackground(true);
  const Ink shown = inkOf(*label);
  const Ink whole = inkWithRoom(*label);
  EXPECT_GT(shown.pixels, 50) << "no text drawn";
  EXPECT_EQ(shown.onBorder, 0) << "the text reaches the label's edge";
  // Anti-aliasing differs a little with the text's place; a cut glyph loses far more.
  EXPECT_GE(shown.pixels, whole.pixels * 97 / 100) << "part of the text is cut off";
}

TEST(TextFit, TheFontsAreWhatTheRunSays) {
  const QStringList families = QFontDatabase::families();
  if (qEnvironmentVariable("PENDREL_TEST_FONTS") != QLatin1String("dejavu-only"))
    GTEST_SKIP() << "run with the machine's fonts";
  EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans"))) << families.join(", ").toStdString();
  for (const char *narrow :
       {"Liberation Sans Narrow", "Nimbus Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"})
    EXPECT_FALSE(families.contains(QLatin1String(narrow))) << narrow;
}

TEST(TextFit, AboutShowsEveryTextWholeInBothLanguages) {
  AboutWindow about;
  for (int language = 0; language < 2; ++language) {
    SCOPED_TRACE(language == 0 ? "Dutch" : "English");
    if (language == 0)
      about.showTexts();
    else
      about.switchLanguage();
    for (const char *name : {"titleLabel", "makerLabel", "copyrightLabel"})
      expectWhole(about.findChild<QLabel *>(QLatin1String(name)));
    for (const char *name : {"websiteLabel", "closeLabel"})
      expectWhole(about.findChild<LabelButton *>(QLatin1String(name)));
  }
}

TEST(TextFit, TheSplashShowsEveryTextWhole) {
  SplashWindow splash(false);
  for (const char *name : {"greetingLabel", "menuHintLabel", "resetHintLabel"})
    expectWhole(splash.findChild<QLabel *>(QLatin1String(name)));
}

}  // namespace
