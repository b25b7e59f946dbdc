/*
 * Checks the dialog that builds a date format from dragged tokens and picks a time format from a
 * list. Drags are played by sending Qt's drag events straight to a widget, using the dialog's own
 * token data, so no real pointer is needed. A token goes into the builder, its group locks, and
 * the sample follows; only the copy button moves the builder's text to the current format, and
 * only OK stores that and the time format. Each test starts the program with English names and
 * known formats, and sets the clock before open() where the hints or the sample depend on it.
 */
#include "ClockFixture.h"
#include "Controls.h"

#include "core/format/DateTimeFormat.h"
#include "core/platform/LocaleData.h"
#include "ui/clock/Artwork.h"
#include "ui/common/LabelButton.h"
#include "ui/format/FormatEditor.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace pendrel;
using pendrel::test::child;
using pendrel::test::ClockFixture;

namespace {

// The widget Qt hands a drag at `pos` (in `window`): the one under the pointer, or the nearest
// parent of it that takes drops; none when the window itself does not.
QWidget *dropTargetAt(QWidget *window, QPoint pos) {
  // childAt() gives null over a free part of the window, and the window itself then becomes the
  // candidate.
  QWidget *widget = window->childAt(pos);
  if (widget == nullptr)
    widget = window;
  // The climb stops at the window, whether or not it takes drops, so the return line has to ask
  // once more.
  while (widget != nullptr && !widget->isWindow() && !widget->acceptDrops())
    widget = widget->parentWidget();
  return widget != nullptr && widget->acceptDrops() ? widget : nullptr;
}

}  // namespace

// Holds the running program's editor and the helpers that play a drag, a drop or a key on it.
// Tests name tokens by caption, and the helpers turn the caption into the index that the editor
// works with.
class FormatEditorTest : public ClockFixture {
protected:
  void SetUp() override {
    ClockFixture::SetUp();
    // English names and patterns, whatever the machine's locale.
    program_->localeFormat() = LocaleFormat();
    // Comes after the locale names were replaced, so the program runs with the English ones from
    // its start.
    start();
    // The tests compare against these two values: the date format is what the current format field
    // shows at opening, and the time format is the first entry of the list, index 0.
    settings().change([&](SettingValues &v) { v.dateFormat = "dddd d mmmm yyyy"; });
    settings().change([&](SettingValues &v) { v.timeFormat = "hh:mm:ss"; });
    editor_ = &program_->windows().formatEditor();
  }

  void TearDown() override {
    // Some tests end with the dialog still on show. It belongs to the program and is hidden before
    // the fixture takes down the rest.
    editor_->hide();
    ClockFixture::TearDown();
  }

  // Shows the dialog (not modally, so the test goes on); the activation runs as it is shown.
  void open() {
    editor_->show();
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(editor_->isVisible());
  }

  // Finds a token by its exact caption. An unknown caption is recorded as a failure and gives 0,
  // so callers still get an index they can use and the test runs on to its end.
  int token(const QString &caption) const {
    for (int i = 0; i < FormatEditor::TokenCount; ++i)
      if (editor_->tokenLabel(i)->text() == caption)
        return i;
    ADD_FAILURE() << "no token label " << caption.toStdString();
    return 0;
  }
  LabelButton *label(const QString &caption) const { return editor_->tokenLabel(token(caption)); }

  // Drags token `caption` over `target` at `at` (its centre by default) as Qt delivers a drag
  // from the token's label: enter, move, leave. Qt offers an entering drag that `target` refuses
  // to its parents and sends the moves to whichever took it. Returns whether the drag is shown
  // as welcome there.
  bool dragOver(QWidget *target, const QString &caption, std::optional<QPoint> at = {}) {
    // The events keep only a bare pointer to the data, so it is held here until the last of them
    // has been delivered.
    const std::unique_ptr<QMimeData> data(FormatEditor::tokenMimeData(token(caption)));
    const QPoint pos = at.value_or(target->rect().center());
    QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // A new move event does not know how the enter was answered. Copying the answer lets a target
    // that handles only the enter count as welcoming, and keeps a refusal a refusal unless the
    // move handler decides otherwise.
    move.setAccepted(enter.isAccepted());
    QApplication::sendEvent(target, &move);
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
    // Both answers are needed: a target that takes the enter but turns down the move does not show
    // the drag as welcome.
    return enter.isAccepted() && move.isAccepted();
  }

  // The whole drag, released over `target`. Returns whether the drop was taken.
  bool drop(QWidget *target, const QString &caption, std::optional<QPoint> at = {}) {
    const std::unique_ptr<QMimeData> data(FormatEditor::tokenMimeData(token(caption)));
    const QPoint pos = at.value_or(target->rect().center());
    QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent release(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The release is sent even when the enter was refused. This way the target's drop handling has
    // to refuse by itself and cannot lean on the earlier answer.
    QApplication::sendEvent(target, &release);
    if (!enter.isAccepted()) {
      QDragLeaveEvent leave;  // Qt ends a drag that nobody took with a leave
      QApplication::sendEvent(target, &leave);
    }
    // An accepted event is not enough; the action must also be a copy, the only one that the drag
    // offers.
    return release.isAccepted() && release.dropAction() == Qt::CopyAction;
  }

  // Drops the tokens on the builder in the order given. A refused one is recorded with its caption
  // and the rest still follow.
  void dropAll(std::initializer_list<const char *> captions) {
    for (const char *caption : captions)
      EXPECT_TRUE(drop(child<QLineEdit>(editor_, "builderField"), caption)) << caption;
  }

  QString builder() const { return child<QLineEdit>(editor_, "builderField")->text(); }
  QString sample() const { return child<QLabel>(editor_, "sampleLabel")->text(); }
  // Strike-out is how the dialog marks a token whose group is locked, so tests check it next to
  // isDraggable(), which tells whether a drag may start.
  bool struck(const QString &caption) const { return label(caption)->font().strikeOut(); }

  FormatEditor *editor_ = nullptr;
};

TEST_F(FormatEditorTest, HasItsControlsCaptionsAndPlaces) {
  EXPECT_EQ(editor_->windowTitle(), "Format Date and Time");
  EXPECT_EQ(editor_->size(), QSize(493, 303));
  EXPECT_EQ(editor_->minimumSize(), editor_->maximumSize()) << "a fixed-size dialog";
  EXPECT_EQ(child<QGroupBox>(editor_, "dateFormatBox")->title(),
            "Dateformat (Drag&&Drop)");  // shown with one "&"
  EXPECT_EQ(child<QGroupBox>(editor_, "dateFormatBox")->geometry(), QRect(7, 16, 481, 208));

  // The titles, the token lists and tokenBoxes() go by the same index, so the three have to keep
  // one order.
  const char *boxTitles[] = {"Day of week", "Day", "Month", "Year", "Seperator"};
  const QStringList boxTokens[] = {{"dddd", "ddd"},
                                   {"dd", "d"},
                                   {"mmmm", "mmm", "mm", "m"},
                                   {"yyyy", "yy"},
                                   {"- (hyphen)", "/ (slash)", "^ (space)"}};
  for (size_t i = 0; i < 5; ++i) {
    QGroupBox *box = editor_->tokenBoxes()[i];
    EXPECT_EQ(box->title(), boxTitles[i]);
    QStringList inBox;
    // Only direct children count, and they come in child order, so the lists above fix the order
    // of the tokens as well as their captions.
    for (LabelButton *l : box->findChildren<LabelButton *>(Qt::FindDirectChildrenOnly))
      inBox << l->text();
    EXPECT_EQ(inBox, boxTokens[i]) << boxTitles[i];
  }
  EXPECT_EQ(editor_->tokenBoxes()[2]->size(), QSize(123, 71));

  // Every caption fits inside its box and clear of the others, in the dialog's own font.
  editor_->show();
  // Compares each label with every label of its box. The check l == other lets a label pass
  // against itself, as it naturally overlaps its own place.
  for (QGroupBox *box : editor_->tokenBoxes()) {
    const QList<QLabel *> labels = box->findChildren<QLabel *>();
    for (QLabel *l : labels) {
      EXPECT_TRUE(box->contentsRect().contains(l->geometry())) << l->text().toStdString();
      for (QLabel *other : labels)
        EXPECT_TRUE(l == other || !l->geometry().intersects(other->geometry()))
            << l->text().toStdString() << " overlaps " << other->text().toStdString();
    }
  }
  // geometry() counts from the parent's corner, so this comparison holds only for direct children
  // of the box.
  const QRect inside = child<QGroupBox>(editor_, "dateFormatBox")->contentsRect();
  for (QWidget *w : std::initializer_list<QWidget *>{
           child<QToolButton>(editor_, "clearButton"), child<QToolButton>(editor_, "backSpaceButton"),
           child<QLineEdit>(editor_, "currentFormatField"), child<QToolButton>(editor_, "copyButton")})
    EXPECT_TRUE(inside.contains(w->geometry()))
        << w->objectName().toStdString() << " at " << w->x() << "," << w->y() << " is " << w->width()
        << " wide; the box's inside ends at " << inside.right();

  EXPECT_EQ(child<QLineEdit>(editor_, "builderField")->size(), QSize(432, 39));
  EXPECT_TRUE(child<QLineEdit>(editor_, "builderField")->isReadOnly());
  EXPECT_EQ(child<QToolButton>(editor_, "clearButton")->text(), "clear");
  EXPECT_EQ(child<QToolButton>(editor_, "backSpaceButton")->text(), "Bs");
  // The back-space button sits exactly 23 pixels below clear at the same left edge. Comparing the
  // two positions leaves the pair free to move together.
  EXPECT_EQ(child<QToolButton>(editor_, "clearButton")->pos() + QPoint(0, 23),
            child<QToolButton>(editor_, "backSpaceButton")->pos());
  EXPECT_EQ(child<QLabel>(editor_, "currentFormatCaption")->text(), "Current Dateformat");
  EXPECT_TRUE(child<QLabel>(editor_, "currentFormatCaption")->font().bold());
  EXPECT_EQ(child<QLineEdit>(editor_, "currentFormatField")->size(), QSize(152, 23));
  EXPECT_TRUE(child<QLineEdit>(editor_, "currentFormatField")->isReadOnly());
  EXPECT_EQ(child<QLabel>(editor_, "timeFormatCaption")->text(), "Timeformat");
  EXPECT_EQ(child<QLabel>(editor_, "timeFormatCaption")->pos(), QPoint(7, 232));
  EXPECT_EQ(child<QComboBox>(editor_, "timeFormatList")->geometry(), QRect(7, 248, 136, 23));
  EXPECT_FALSE(child<QComboBox>(editor_, "timeFormatList")->isEditable());
  EXPECT_EQ(child<QPushButton>(editor_, "okButton")->text(), "OK");
  EXPECT_EQ(child<QPushButton>(editor_, "okButton")->geometry(), QRect(328, 272, 75, 25));
  EXPECT_EQ(child<QPushButton>(editor_, "cancelButton")->text(), "Cancel");
  EXPECT_EQ(child<QPushButton>(editor_, "cancelButton")->geometry(), QRect(413, 272, 75, 25));
  editor_->hide();
}

TEST_F(FormatEditorTest, CopyButtonShowsTheArrowPicture) {
  QToolButton *copy = child<QToolButton>(editor_, "copyButton");
  EXPECT_TRUE(copy->text().isEmpty());
  EXPECT_TRUE(copy->autoRaise()) << "a flat button";
  EXPECT_EQ(copy->size(), QSize(60, 60));
  // Drawn at the first showing (an SVG with text), not at the program's start.
  EXPECT_TRUE(copy->icon().isNull());
  open();
  ASSERT_FALSE(copy->icon().isNull());

  // The line leaves the top edge at the left and the arrow ends at the right edge, low down,
  // pointing at the current format field.
  const QImage picture = copyPicture().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(picture.size(), QSize(CopyPictureSize, CopyPictureSize));
  // Lists the columns of one row that are nearly opaque, from left to right. The limit of 200 out
  // of 255 leaves out the soft edges of smoothed lines.
  auto opaqueColumns = [&](int y) {
    QList<int> xs;
    for (int x = 0; x < picture.width(); ++x)
      if (qAlpha(picture.pixel(x, y)) > 200)
        xs << x;
    return xs;
  };
  const QList<int> top = opaqueColumns(0);
  ASSERT_FALSE(top.isEmpty());
  EXPECT_LT(top.last(), CopyPictureSize / 3);
  // Stays -1 when the column holds nothing opaque, which fails the check below. Otherwise the loop
  // runs to the bottom and keeps the lowest opaque row, one column in from the right edge.
  int arrowTipRow = -1;
  for (int y = 0; y < picture.height(); ++y)
    if (qAlpha(picture.pixel(CopyPictureSize - 2, y)) > 200)
      arrowTipRow = y;
  EXPECT_GT(arrowTipRow, CopyPictureSize * 2 / 3);
  // Counts opaque pixels in rows 16 to 33 from column 14 on. A plain count shows that something is
  // written there without depending on the shape of the letters in a given font.
  int word = 0;  // the word sits right of the line and above the arrow
  for (int y = 16; y < 34; ++y)
    for (int x = 14; x < CopyPictureSize; ++x)
      word += qAlpha(picture.pixel(x, y)) > 200 ? 1 : 0;
  EXPECT_GT(word, 60) << "the word Copy in the bend";
}

TEST_F(FormatEditorTest, ShowingStartsEmptyWithHintsForTheCurrentMoment) {
  // Set before open(), because the hints are made at the showing. A day and month of one digit
  // tell the padded tokens from the plain ones: dd gives "05" and d gives "5", mm gives "03" and m
  // gives "3".
  at(9, 5, 7, 45, QDate(2025, 3, 5));  // a Wednesday
  open();
  EXPECT_EQ(program_->localeFormat().dateSeparator, '/');
  const struct {
    const char *caption;
    const char *hint;
  } cases[] = {{"dddd", "Wednesday"}, {"ddd", "Wed"}, {"dd", "05"},       {"d", "5"},
               {"mmmm", "March"},     {"mmm", "Mar"}, {"mm", "03"},       {"m", "3"},
               {"yyyy", "2025"},      {"yy", "25"},   {"- (hyphen)", ""}, {"/ (slash)", ""},
               {"^ (space)", ""}};
  for (const auto &c : cases) {
    EXPECT_EQ(label(c.caption)->toolTip(), c.hint) << c.caption;
    EXPECT_TRUE(editor_->isDraggable(token(c.caption))) << c.caption;
    EXPECT_FALSE(struck(c.caption)) << c.caption;
  }
  EXPECT_EQ(builder(), "");
  EXPECT_EQ(sample(), "example");
  EXPECT_EQ(child<QLineEdit>(editor_, "currentFormatField")->text(), "dddd d mmmm yyyy");
  // The order matters beyond this test: others pick entries by index, such as 3 for "hh:mm" and 5
  // for "h:mm am/pm".
  QStringList formats;
  for (int i = 0; i < child<QComboBox>(editor_, "timeFormatList")->count(); ++i)
    formats << child<QComboBox>(editor_, "timeFormatList")->itemText(i);
  EXPECT_EQ(formats, QStringList({"hh:mm:ss", "hh:mm:ss am/pm", "h:mm:ss am/pm", "hh:mm", "hh:mm am/pm",
                                  "h:mm am/pm"}));
  EXPECT_EQ(child<QComboBox>(editor_, "timeFormatList")->currentIndex(), 0);

  // Centred on the screen.
  const QRect screen = editor_->screen()->geometry();
  // Allows two pixels in all for the rounding of the centre points.
  EXPECT_LE((editor_->geometry().center() - screen.center()).manhattanLength(), 2);

  // The hints follow the moment of the latest showing.
  editor_->reject();
  at(23, 0, 0, 0, QDate(2024, 12, 29));  // a Sunday
  open();
  // Weekday, month and year all differ from the first showing, so a hint that was kept from then
  // would be noticed.
  EXPECT_EQ(label("dddd")->toolTip(), "Sunday");
  EXPECT_EQ(label("mmm")->toolTip(), "Dec");
  EXPECT_EQ(label("yy")->toolTip(), "24");
}

TEST_F(FormatEditorTest, BuildsAFormatByDropsAndShowsItsSample) {
  at(9, 5, 7, 45, QDate(2025, 3, 5));
  open();
  // Each row is the state after one more drop on top of the rows before it. A day name brings its
  // own space, so "dddd" and then "dd" give "dddd dd", while between the other tokens the space
  // has to be dropped as a token.
  const struct {
    const char *caption;
    const char *builder;
    const char *sample;
  } steps[] = {{"dddd", "dddd ", "Wednesday "},
               {"dd", "dddd dd", "Wednesday 05"},
               {"^ (space)", "dddd dd ", "Wednesday 05 "},
               {"mmmm", "dddd dd mmmm", "Wednesday 05 March"},
               {"^ (space)", "dddd dd mmmm ", "Wednesday 05 March "},
               {"yyyy", "dddd dd mmmm yyyy", "Wednesday 05 March 2025"}};
  for (const auto &step : steps) {
    // A drag that passes over and leaves must add nothing. If it did, the text after the single
    // drop that follows would not match.
    EXPECT_TRUE(dragOver(child<QLineEdit>(editor_, "builderField"), step.caption)) << step.caption;
    EXPECT_TRUE(drop(child<QLineEdit>(editor_, "builderField"), step.caption)) << step.caption;
    EXPECT_EQ(builder(), step.builder);
    EXPECT_EQ(sample(), step.sample);
    // The builder takes the focus with the caret at its end.
    EXPECT_EQ(editor_->focusWidget(), child<QLineEdit>(editor_, "builderField"));
    EXPECT_EQ(child<QLineEdit>(editor_, "builderField")->cursorPosition(), builder().size());
  }
  EXPECT_EQ(child<QLabel>(editor_, "sampleLabel")->width(),
            child<QLabel>(editor_, "sampleLabel")->sizeHint().width())
      << "the sample label sizes itself to the text";
}

// Notes the labels a drag starts from: the drag is made as a child of the label it carries.
class DragWatch : public QObject {
public:
  // Installs itself on every label given. Qt takes the filter off again when this object goes, so
  // a local one in a test leaves nothing behind.
  explicit DragWatch(std::initializer_list<QWidget *> labels) {
    for (QWidget *label : labels)
      label->installEventFilter(this);
  }
  // The labels in the order in which they got a child; a label appears once for each child added.
  std::vector<QObject *> from;

protected:
  // Qt reports a new child to its parent, and for a drag that parent is the label. Returning false
  // lets every event go on to the label, so watching does not change what it does.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::ChildAdded)
      from.push_back(watched);
    return false;
  }
};

TEST_F(FormatEditorTest, ADroppedTokenLocksItsGroupUntilBackSpace) {
  open();
  // Watches one label of the group about to be locked and one of a group that stays free.
  DragWatch drags({label("ddd"), label("dd")});
  ASSERT_TRUE(drop(child<QLineEdit>(editor_, "builderField"), "dddd"));
  for (const char *caption : {"dddd", "ddd"}) {
    EXPECT_TRUE(struck(caption)) << caption;
    EXPECT_FALSE(editor_->isDraggable(token(caption))) << caption;
  }
  EXPECT_TRUE(editor_->isLocked(TokenGroup::DayOfWeek));
  // Taken from the four other groups, to show that a lock does not reach beyond its own.
  for (const char *caption : {"dd", "d", "mmmm", "yy", "- (hyphen)"}) {
    EXPECT_FALSE(struck(caption)) << caption;
    EXPECT_TRUE(editor_->isDraggable(token(caption))) << caption;
  }

  // A left press on a locked label starts no drag; on a free one it does at once, without a
  // movement; other buttons never do.
  QTest::mousePress(label("ddd"), Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseRelease(label("ddd"), Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mousePress(label("dd"), Qt::RightButton, {}, QPoint(3, 3));
  QTest::mouseRelease(label("dd"), Qt::RightButton, {}, QPoint(3, 3));
  EXPECT_TRUE(drags.from.empty());
  QTest::mousePress(label("dd"), Qt::LeftButton, {}, QPoint(3, 3));
  // One entry in total: the left press on the locked "ddd" and the right press on the free "dd"
  // have left nothing in the list.
  ASSERT_EQ(drags.from.size(), 1u);
  EXPECT_EQ(drags.from[0], label("dd"));
  EXPECT_EQ(builder(), "dddd ") << "a drag that ends nowhere adds nothing";

  // The other day-of-week token is refused while the group is locked.
  EXPECT_FALSE(dragOver(child<QLineEdit>(editor_, "builderField"), "ddd"));
  EXPECT_FALSE(drop(child<QLineEdit>(editor_, "builderField"), "ddd"));
  EXPECT_EQ(builder(), "dddd ");

  // One back-space takes the token and its space, and frees the group.
  child<QToolButton>(editor_, "backSpaceButton")->click();
  // The drop added five characters, "dddd" and a space, and a single click took back all five.
  // Back-space works by drops, not by characters.
  EXPECT_EQ(builder(), "");
  EXPECT_EQ(sample(), "example");
  for (const char *caption : {"dddd", "ddd"}) {
    EXPECT_FALSE(struck(caption)) << caption;
    EXPECT_TRUE(editor_->isDraggable(token(caption))) << caption;
  }
  // The group is free again, so the day name that was refused a moment ago is now taken.
  EXPECT_TRUE(drop(child<QLineEdit>(editor_, "builderField"), "ddd"));
  EXPECT_EQ(builder(), "ddd ");
}

TEST_F(FormatEditorTest, BackSpaceAfterASeparatorTakesOneCharacterAndUnlocksNothing) {
  at(9, 5, 7);
  open();
  // The builder now holds "dd-", made by two drops. The hyphen belongs to no locked group, so
  // taking it back has no lock to release.
  dropAll({"dd", "- (hyphen)"});
  EXPECT_EQ(sample(), "05-");
  child<QToolButton>(editor_, "backSpaceButton")->click();
  EXPECT_EQ(builder(), "dd");
  EXPECT_EQ(sample(), "05");
  // The "dd" is still in the text, so its group has to stay locked until the second back-space
  // removes it.
  EXPECT_TRUE(editor_->isLocked(TokenGroup::Day));
  EXPECT_TRUE(struck("dd"));

  child<QToolButton>(editor_, "backSpaceButton")->click();
  EXPECT_EQ(builder(), "");
  EXPECT_EQ(sample(), "example");
  EXPECT_FALSE(editor_->isLocked(TokenGroup::Day));
  // With nothing left to take back, back-space does nothing.
  child<QToolButton>(editor_, "backSpaceButton")->click();
  EXPECT_EQ(builder(), "");
  EXPECT_EQ(sample(), "example");
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(FormatEditorTest, ClearEmptiesTheBuilderAndUnlocksEveryGroup) {
  open();
  dropAll({"ddd", "d", "/ (slash)", "m", "/ (slash)", "yy"});
  // Only the day name brings a space; the other tokens join directly: "ddd ", "d", "/", "m", "/",
  // "yy".
  EXPECT_EQ(builder(), "ddd d/m/yy");
  EXPECT_EQ(sample(), "Wed 5/3/25");
  child<QToolButton>(editor_, "clearButton")->click();
  EXPECT_EQ(builder(), "");
  EXPECT_EQ(sample(), "example");
  // Goes through all the tokens, so the groups that had no drop are checked along with the locked
  // ones.
  for (int i = 0; i < FormatEditor::TokenCount; ++i) {
    EXPECT_TRUE(editor_->isDraggable(i)) << i;
    EXPECT_FALSE(editor_->tokenLabel(i)->font().strikeOut()) << i;
  }
  EXPECT_TRUE(child<QLabel>(editor_, "currentFormatCaption")->font().bold()) << "other font styles stay";
  child<QToolButton>(editor_, "backSpaceButton")->click();  // the history went with the text
  EXPECT_EQ(builder(), "");
}

TEST_F(FormatEditorTest, OnlyTheBuilderAndTheBoxesTakeADragAndOnlyTheBuilderADrop) {
  open();
  // Points in dialog coordinates, each over one control or a free part of a box.
  auto centre = [&](QWidget *w) { return w->mapTo(editor_, w->rect().center()); };
  // Four pixels in from the bottom right corner: still inside the box, but off its captions.
  auto freeCorner = [&](QGroupBox *box) {
    return box->mapTo(editor_, box->rect().bottomRight() - QPoint(4, 4));
  };
  const QPoint freeInDateBox =
      child<QGroupBox>(editor_, "dateFormatBox")
          ->mapTo(editor_,
                  child<QGroupBox>(editor_, "dateFormatBox")->contentsRect().topLeft() + QPoint(100, 170));

  // Every point is in the dialog's coordinates. The lookup in the loop decides which widget really
  // gets the drag there, so a row tests the place and not a chosen widget.
  const struct {
    const char *what;
    QPoint at;
    bool takesDrag;
  } cases[] = {
      {"builder", centre(child<QLineEdit>(editor_, "builderField")), true},
      {"date format box", freeInDateBox, true},
      {"day-of-week box", freeCorner(editor_->tokenBoxes()[0]), true},
      {"day box", freeCorner(editor_->tokenBoxes()[1]), true},
      {"month box", freeCorner(editor_->tokenBoxes()[2]), true},
      {"year box", freeCorner(editor_->tokenBoxes()[3]), true},
      {"separator box", freeCorner(editor_->tokenBoxes()[4]), true},
      {"token label", centre(label("mmmm")), false},
      {"separator label", centre(label("/ (slash)")), false},
      {"sample", centre(child<QLabel>(editor_, "sampleLabel")), false},
      {"clear", centre(child<QToolButton>(editor_, "clearButton")), false},
      {"back-space", centre(child<QToolButton>(editor_, "backSpaceButton")), false},
      {"copy", centre(child<QToolButton>(editor_, "copyButton")), false},
      {"current caption", centre(child<QLabel>(editor_, "currentFormatCaption")), false},
      {"current format", centre(child<QLineEdit>(editor_, "currentFormatField")), false},
      {"time caption", centre(child<QLabel>(editor_, "timeFormatCaption")), false},
      {"time list", centre(child<QComboBox>(editor_, "timeFormatList")), false},
      {"OK", centre(child<QPushButton>(editor_, "okButton")), false},
      {"dialog", QPoint(250, 5), false},
  };
  for (const auto &c : cases) {
    QWidget *target = dropTargetAt(editor_, c.at);
    // A widget expects the position of a drag in its own coordinates, so the point is converted
    // for the target that was found.
    const QPoint at = target != nullptr ? target->mapFrom(editor_, c.at) : QPoint();
    // Where no widget takes drops there is nothing to send the drag to, and that counts as a
    // refusal.
    const bool takes = target != nullptr && dragOver(target, "yyyy", at);
    EXPECT_EQ(takes, c.takesDrag) << c.what;
    // A drop anywhere but on the builder changes nothing.
    if (target != nullptr && target != child<QLineEdit>(editor_, "builderField")) {
      // The boxes welcome the drag but still refuse the release, so a token let go beside the
      // builder neither adds text nor locks the year group.
      EXPECT_FALSE(drop(target, "yyyy", at)) << c.what;
      EXPECT_EQ(builder(), "") << c.what;
      EXPECT_FALSE(editor_->isLocked(TokenGroup::Year)) << c.what;
    }
  }

  // What is not one of the dialog's tokens is not taken.
  QMimeData text;
  // The text reads like a token, but it is plain text and not the dialog's own data type, so the
  // enter is refused.
  text.setText(QStringLiteral("yyyy"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(child<QLineEdit>(editor_, "builderField"), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QMimeData unknown;
  // Here the type is right but the number is not: the five boxes hold 13 tokens, counted from 0 to
  // 12, so 13 is one past the last.
  unknown.setData(FormatEditor::TokenMimeType, "13");
  QDropEvent release(QPoint(5, 5), Qt::CopyAction, &unknown, Qt::LeftButton, Qt::NoModifier);
  // The release comes without an enter before it, so the drop handling has to turn the bad number
  // down alone.
  QApplication::sendEvent(child<QLineEdit>(editor_, "builderField"), &release);
  EXPECT_EQ(builder(), "");
}

TEST_F(FormatEditorTest, ASixteenthDropIsRefusedAndEveryDropCanBeTakenBack) {
  open();
  // Separators can be dropped again and again because they lock nothing. Starting at 0, the loop
  // drops 8 spaces and 7 hyphens, one character each, which gives the length of 15 below.
  for (int i = 0; i < FormatEditor::MaxDrops; ++i)
    ASSERT_TRUE(drop(child<QLineEdit>(editor_, "builderField"), i % 2 ? "- (hyphen)" : "^ (space)")) << i;
  const QString full = builder();
  EXPECT_EQ(full.size(), 15);
  EXPECT_FALSE(dragOver(child<QLineEdit>(editor_, "builderField"), "/ (slash)"));
  EXPECT_FALSE(drop(child<QLineEdit>(editor_, "builderField"), "/ (slash)"));
  EXPECT_FALSE(drop(child<QLineEdit>(editor_, "builderField"), "dddd"));
  EXPECT_EQ(builder(), full);
  // The refused "dddd" must leave no lock. No back-space could free it, as nothing was added that
  // could be taken back.
  EXPECT_FALSE(editor_->isLocked(TokenGroup::DayOfWeek));

  for (int i = 0; i < FormatEditor::MaxDrops; ++i)
    child<QToolButton>(editor_, "backSpaceButton")->click();
  EXPECT_EQ(builder(), "");
  EXPECT_EQ(sample(), "example");
  // With the drops taken back there is room again, so the limit counts what is in the builder and
  // not all drops since the opening.
  EXPECT_TRUE(drop(child<QLineEdit>(editor_, "builderField"), "/ (slash)"));
}

TEST_F(FormatEditorTest, SlashIsASlashEvenOnALocaleThatSeparatesDatesWithADot) {
  // Replaces the English names after the program has started, so the opening below meets a dot as
  // the date separator.
  fillLocaleFormat(QLocale(QStringLiteral("de_DE")), program_->localeFormat());
  ASSERT_EQ(program_->localeFormat().dateSeparator, '.');
  at(9, 5, 7);
  open();
  // Opening the dialog is what turns the separator into a slash. The names are left alone, as the
  // German day name in the next check shows.
  EXPECT_EQ(program_->localeFormat().dateSeparator, '/');
  EXPECT_EQ(label("dddd")->toolTip(), "Mittwoch");
  dropAll({"dd", "/ (slash)", "mm", "/ (slash)", "yyyy"});
  EXPECT_EQ(sample(), "05/03/2025");

  // The clock's own hint shows the slash too once the format is stored.
  child<QToolButton>(editor_, "copyButton")->click();
  child<QPushButton>(editor_, "okButton")->click();
  // OK stores the current format field, not the builder, so the copy click before it is needed for
  // this value to arrive.
  EXPECT_EQ(settings()->dateFormat, "dd/mm/yyyy");
  EXPECT_EQ(window_->toolTip(), "05/03/2025");
}

TEST_F(FormatEditorTest, CopyAndOkStoreBothFormatsAndTheClockFollows) {
  at(21, 45, 30);
  open();
  child<QToolButton>(editor_, "copyButton")->click();  // an empty builder copies nothing
  EXPECT_EQ(child<QLineEdit>(editor_, "currentFormatField")->text(), "dddd d mmmm yyyy");

  // Gives "ddd ", "d", a space and "mmm", which together read "ddd d mmm".
  dropAll({"ddd", "d", "^ (space)", "mmm"});
  child<QToolButton>(editor_, "copyButton")->click();
  EXPECT_EQ(child<QLineEdit>(editor_, "currentFormatField")->text(), "ddd d mmm");
  EXPECT_EQ(builder(), "ddd d mmm") << "the builder keeps its text";
  // Index 5 is "h:mm am/pm", the last entry, so 21:45 has to appear as "9:45 pm".
  child<QComboBox>(editor_, "timeFormatList")->setCurrentIndex(5);
  child<QPushButton>(editor_, "okButton")->click();

  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(editor_->result(), QDialog::Accepted);
  EXPECT_EQ(settings()->dateFormat, "ddd d mmm");
  EXPECT_EQ(settings()->timeFormat, "h:mm am/pm");
  // The two formats take effect at different times: the date hint is renewed by OK itself, while
  // the time label waits for the next tick.
  EXPECT_EQ(window_->toolTip(), "Wed 5 Mar") << "the hint changes at once";
  program_->tick();
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->text(), "9:45 pm") << "the time at the next tick";
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("|").toStdString();
}

TEST_F(FormatEditorTest, OkWithoutCopyKeepsTheStoredDateFormat) {
  // Brings the hint up to date first, so that the text kept for the comparison matches the stored
  // format.
  window_->setDateHint();
  const QString hint = window_->toolTip();
  open();
  // The builder holds "yyyy-mm" when OK is clicked, but it was never copied, so the field still
  // has the stored format and OK writes that one back.
  dropAll({"yyyy", "- (hyphen)", "mm"});
  child<QPushButton>(editor_, "okButton")->click();
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(settings()->dateFormat, "dddd d mmmm yyyy");
  EXPECT_EQ(window_->toolTip(), hint);
}

TEST_F(FormatEditorTest, TheListOpensOnTheStoredTimeFormat) {
  // An exact match selects its own entry. Other text, be it in capitals, with a space at the end
  // or empty, selects entry 0, and OK then replaces it with "hh:mm:ss".
  const struct {
    const char *stored;
    int index;
    const char *afterOk;
  } cases[] = {
      {"h:mm am/pm", 5, "h:mm am/pm"}, {"hh:mm", 3, "hh:mm"}, {"hh:mm:ss am/pm", 1, "hh:mm:ss am/pm"},
      {"HH:MM", 0, "hh:mm:ss"},  // only the exact text counts
      {"hh:mm ", 0, "hh:mm:ss"},       {"", 0, "hh:mm:ss"}};
  for (const auto &c : cases) {
    settings().change([&](SettingValues &v) { v.timeFormat = c.stored; });
    open();
    // Stays at 6 for unknown text too, so such a format is not added to the list as an entry of
    // its own.
    EXPECT_EQ(child<QComboBox>(editor_, "timeFormatList")->count(), 6) << c.stored;
    EXPECT_EQ(child<QComboBox>(editor_, "timeFormatList")->currentIndex(), c.index) << c.stored;
    child<QPushButton>(editor_, "okButton")->click();
    EXPECT_EQ(settings()->timeFormat, c.afterOk) << c.stored;
  }
}

TEST_F(FormatEditorTest, CancelStoresNothingButTheSlashStays) {
  fillLocaleFormat(QLocale(QStringLiteral("de_DE")), program_->localeFormat());
  window_->setDateHint();
  // Taken with the German names and the dot in place. The stored format has no slash token, so the
  // change of separator at opening cannot alter this hint.
  const QString hint = window_->toolTip();
  // The first round uses the Cancel button and the second closes the window; both must end as a
  // rejection with the same settings.
  for (bool byFrame : {false, true}) {
    open();
    dropAll({"d", "/ (slash)", "m"});
    child<QToolButton>(editor_, "copyButton")->click();
    child<QComboBox>(editor_, "timeFormatList")->setCurrentIndex(4);
    if (byFrame)
      editor_->close();
    else
      child<QPushButton>(editor_, "cancelButton")->click();
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(editor_->result(), QDialog::Rejected);
    EXPECT_EQ(settings()->dateFormat, "dddd d mmmm yyyy");
    EXPECT_EQ(settings()->timeFormat, "hh:mm:ss");
    EXPECT_EQ(window_->toolTip(), hint);
    // The separator is set by the opening and is not part of what Cancel undoes.
    EXPECT_EQ(program_->localeFormat().dateSeparator, '/');
  }
}

TEST_F(FormatEditorTest, EachShowingStartsFromAnEmptyBuilderAndTheStoredFormat) {
  open();
  dropAll({"dddd", "yy"});
  child<QToolButton>(editor_, "copyButton")->click();  // copied, never confirmed
  child<QComboBox>(editor_, "timeFormatList")->setCurrentIndex(2);
  editor_->reject();

  open();
  EXPECT_EQ(builder(), "");
  EXPECT_EQ(sample(), "example");
  EXPECT_EQ(child<QLineEdit>(editor_, "currentFormatField")->text(), "dddd d mmmm yyyy");
  EXPECT_EQ(child<QComboBox>(editor_, "timeFormatList")->currentIndex(), 0);
  EXPECT_EQ(child<QComboBox>(editor_, "timeFormatList")->count(), 6)
      << "the list is filled afresh, not appended to";
  // The drops of the first showing had locked the day-of-week and year groups. An empty builder
  // with a lock left on would have nothing for back-space to free.
  for (const char *caption : {"dddd", "ddd", "yyyy", "yy"}) {
    EXPECT_TRUE(editor_->isDraggable(token(caption))) << caption;
    EXPECT_FALSE(struck(caption)) << caption;
  }
}

TEST_F(FormatEditorTest, AStoredFormatWithAStrayAIsReportedAndTheDialogStaysOpen) {
  settings().change(
      [&](SettingValues &v) { v.dateFormat = "dddd a"; });  // edited by hand in the settings file
  errors_.clear();                                          // the clock's date hint has reported it
  open();
  EXPECT_EQ(child<QLineEdit>(editor_, "currentFormatField")->text(), "dddd a");
  child<QComboBox>(editor_, "timeFormatList")->setCurrentIndex(3);
  child<QPushButton>(editor_, "okButton")->click();
  // The date format is checked before anything is written, so one bad format also holds back the
  // time format and the dialog stays open to be corrected.
  EXPECT_EQ(errors_, QStringList({"Illegal character in format string"}));
  EXPECT_TRUE(editor_->isVisible());
  EXPECT_EQ(settings()->dateFormat, "dddd a");
  EXPECT_EQ(settings()->timeFormat, "hh:mm:ss") << "the time format is not stored";

  // A good format built and copied then goes through.
  dropAll({"dddd", "d"});
  // Copying puts "dddd d" in place of the bad text in the field, which is what the second OK
  // reads.
  child<QToolButton>(editor_, "copyButton")->click();
  child<QPushButton>(editor_, "okButton")->click();
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(settings()->dateFormat, "dddd d");
  // Index 3 was chosen before the failed OK. The choice is still there, so "hh:mm" is stored now
  // without picking it again.
  EXPECT_EQ(settings()->timeFormat, "hh:mm");
  EXPECT_EQ(errors_.size(), 1);
}

TEST_F(FormatEditorTest, TheMenuCommandOpensTheEditorModally) {
  ASSERT_TRUE(child<QAction>(window_->menu(), "formatAction")->isEnabled());
  bool opened = false;
  // trigger() blocks until the dialog closes, so the check is queued first and runs inside the
  // modal loop. The reject() in it is what ends the loop and lets the test go on.
  QTimer::singleShot(0, [&] {
    opened = QApplication::activeModalWidget() == editor_;
    editor_->reject();
  });
  child<QAction>(window_->menu(), "formatAction")->trigger();
  EXPECT_TRUE(opened);
  EXPECT_FALSE(editor_->isVisible());
}

// Without a mouse: every token is a push button that Tab reaches and Space or Return adds to the
// builder as a drop would, with the same locks and limit; Bs and clear take the focus too.
TEST_F(FormatEditorTest, TokensAreAddedByKeyWithTheLocksOfADrop) {
  open();
  // Hides the helper of the same name, so inside this test builder is the field itself and not its
  // text.
  QLineEdit *builder = child<QLineEdit>(editor_, "builderField");
  for (int i = 0; i < FormatEditor::TokenCount; ++i) {
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface *token = QAccessible::queryAccessibleInterface(editor_->tokenLabel(i));
    EXPECT_EQ(token->role(), QAccessible::Button) << i;
    EXPECT_EQ(token->text(QAccessible::Name), editor_->tokenLabel(i)->text());
    EXPECT_TRUE(editor_->tokenLabel(i)->focusPolicy() & Qt::TabFocus);
  }
  // One token goes in by Space and the next by Return, so both keys are covered.
  QTest::keyClick(label("dddd"), Qt::Key_Space);
  QTest::keyClick(label("d"), Qt::Key_Return);
  // A second day name is locked out, as its drop would be.
  QTest::keyClick(label("ddd"), Qt::Key_Space);
  EXPECT_EQ(builder->text(), "dddd d");
  for (const char *name : {"clearButton", "backSpaceButton", "copyButton"})
    EXPECT_TRUE(child<QWidget>(editor_, name)->focusPolicy() & Qt::TabFocus) << name;
  QTest::keyClick(child<QWidget>(editor_, "backSpaceButton"), Qt::Key_Space);
  // Back-space took only the "d", the last token added. The space stays because it came with
  // "dddd".
  EXPECT_EQ(builder->text(), "dddd ");
  QTest::keyClick(child<QWidget>(editor_, "clearButton"), Qt::Key_Space);
  EXPECT_EQ(builder->text(), "");
  // The limit of a drop holds for keys too.
  for (int i = 0; i < FormatEditor::MaxDrops + 2; ++i)
    QTest::keyClick(label("/ (slash)"), Qt::Key_Space);
  // Two more presses than the limit are sent, 17 for a limit of 15, and the extra two add nothing.
  EXPECT_EQ(builder->text().count(QLatin1Char('/')), FormatEditor::MaxDrops);
}
