#include "ui/format/FormatEditor.h"

#include "core/format/DateTimeFormat.h"
#include "core/platform/SystemClock.h"
#include "core/settings/ClockSettings.h"
#include "ui/clock/Artwork.h"
#include "ui/common/ErrorReport.h"
#include "ui/common/LabelButton.h"
#include "ui/common/StayUnminimised.h"
#include "ui/platform/ScreenCentre.h"

#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>

namespace pendrel {

namespace {

const auto &Tokens = DateFormatBuilder::Tokens;

struct LabelPlace {
  int x, y;  // place in its box's client area
};

// Where each token's label sits, in the order of the tokens' numbers.
constexpr std::array<LabelPlace, FormatEditor::TokenCount> TokenPlaces = {{
    {16, 0},
    {16, 24},  // dddd, ddd
    {16, 0},
    {16, 24},  // dd, d
    {16, 0},
    {72, 0},
    {16, 24},
    {72, 24},  // mmmm, mmm, mm, m
    {16, 0},
    {16, 24},  // yyyy, yy
    {16, 0},
    {80, 0},
    {16, 24},  // hyphen, slash, space
}};

struct BoxEntry {
  const char *title;
  int x, y, width, height;
};

// The boxes of token labels, one per group: day of week, day, month, year, separators.
constexpr std::array<BoxEntry, 5> TokenBoxes = {{
    {"Day of week", 8, 0, 81, 71},
    {"Day", 96, 0, 48, 71},
    {"Month", 152, 0, 123, 71},
    {"Year", 280, 0, 48, 71},
    {"Seperator", 336, 0, 136, 71},
}};

const QString Example = QStringLiteral("example");

size_t boxOf(TokenGroup group) { return group == TokenGroup::None ? 4 : static_cast<size_t>(group) - 1; }

bool validToken(int token) { return DateFormatBuilder::isToken(token); }

// The token a drag carries, or -1 when it carries none of ours.
int draggedToken(const QMimeData *data) {
  if (data == nullptr || !data->hasFormat(QLatin1String(FormatEditor::TokenMimeType)))
    return -1;
  bool ok = false;
  const int token = data->data(QLatin1String(FormatEditor::TokenMimeType)).toInt(&ok);
  return ok && validToken(token) ? token : -1;
}

// Places `child` at (x, y) of the box's client area, which starts below the box's title.
void placeInBox(QGroupBox *box, QWidget *child, int x, int y) {
  child->move(box->contentsRect().topLeft() + QPoint(x, y));
}

}  // namespace

FormatEditor::FormatEditor(ClockSettings &settings, const LocaleFormat &locale, QWidget *clock)
    : QDialog(clock, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings), locale_(locale) {
  setObjectName(QStringLiteral("formatEditor"));
  stayUnminimised(*this);
  setWindowTitle(QStringLiteral("Format Date and Time"));
  setFixedSize(493, 303);
  // The controls sit at fixed places made for a small dialog font; the desktop's usual 9 or 10
  // points would run the token captions into each other.
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  build();
}

QMimeData *FormatEditor::tokenMimeData(int token) {
  auto *data = new QMimeData;
  data->setData(QLatin1String(TokenMimeType), QByteArray::number(token));
  return data;
}

TokenGroup FormatEditor::tokenGroup(int token) { return DateFormatBuilder::groupOf(token); }

// ---- Building the dialog ----

void FormatEditor::build() {
  dateFormatBox_ = new QGroupBox(this);
  dateFormatBox_->setObjectName(QStringLiteral("dateFormatBox"));
  dateFormatBox_->setGeometry(7, 16, 481, 208);
  // "&&" shows one ampersand; a single one would make the next letter a shortcut.
  dateFormatBox_->setTitle(QStringLiteral("Dateformat (Drag&&Drop)"));
  dateFormatBox_->ensurePolished();

  for (size_t i = 0; i < TokenBoxes.size(); ++i) {
    const BoxEntry &entry = TokenBoxes[i];
    auto *box = new QGroupBox(QString::fromLatin1(entry.title), dateFormatBox_);
    box->setObjectName(QStringLiteral("tokenBox%1").arg(i));
    box->resize(entry.width, entry.height);
    box->ensurePolished();
    placeInBox(dateFormatBox_, box, entry.x, entry.y);
    tokenBoxes_[i] = box;
  }
  buildTokenLabels();

  builder_ = new QLineEdit(dateFormatBox_);
  builder_->setObjectName(QStringLiteral("builderField"));
  builder_->setReadOnly(true);
  builder_->setAccessibleName(QStringLiteral("Dateformat"));
  builder_->setFixedHeight(39);
  builder_->resize(432, 39);
  placeInBox(dateFormatBox_, builder_, 8, 72);
  connect(builder_, &QLineEdit::textChanged, this, [this] { guarded([this] { builderChanged(); }); });

  sample_ = new QLabel(Example, dateFormatBox_);
  sample_->setObjectName(QStringLiteral("sampleLabel"));
  sample_->adjustSize();
  placeInBox(dateFormatBox_, sample_, 24, 111);

  auto textButton = [this](const char *name, const QString &caption, int x, int y) {
    auto *button = new QToolButton(dateFormatBox_);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    // Tab reaches it; a click leaves the focus in the builder, as a toolbar button does.
    button->setFocusPolicy(Qt::TabFocus);
    placeInBox(dateFormatBox_, button, x, y);
    // Sized to the caption with a small margin, and kept inside the box: the style's own padding
    // would run "clear" over the box's edge.
    const int room = dateFormatBox_->contentsRect().right() + 1 - button->x();
    button->resize(std::min(button->fontMetrics().horizontalAdvance(caption) + 6, room),
                   button->sizeHint().height());
    return button;
  };
  clearButton_ = textButton("clearButton", QStringLiteral("clear"), 443, 72);
  backSpaceButton_ = textButton("backSpaceButton", QStringLiteral("Bs"), 443, 95);
  connect(clearButton_, &QToolButton::clicked, this, [this] { guarded([this] { clearBuilder(); }); });
  connect(backSpaceButton_, &QToolButton::clicked, this, [this] { guarded([this] { backSpace(); }); });

  copyButton_ = new QToolButton(dateFormatBox_);
  copyButton_->setObjectName(QStringLiteral("copyButton"));
  copyButton_->setAutoRaise(true);
  copyButton_->setFocusPolicy(Qt::TabFocus);
  copyButton_->setAccessibleName(QStringLiteral("Copy"));
  // Its picture is drawn at the first showing (it is an SVG with text): not at every start.
  copyButton_->setIconSize(QSize(CopyPictureSize, CopyPictureSize));
  copyButton_->resize(60, 60);
  placeInBox(dateFormatBox_, copyButton_, 256, 116);
  connect(copyButton_, &QToolButton::clicked, this, [this] { guarded([this] { copyFormat(); }); });

  currentCaption_ = new QLabel(QStringLiteral("Current Dateformat"), dateFormatBox_);
  currentCaption_->setObjectName(QStringLiteral("currentFormatCaption"));
  QFont bold = currentCaption_->font();
  bold.setBold(true);
  currentCaption_->setFont(bold);
  currentCaption_->adjustSize();
  placeInBox(dateFormatBox_, currentCaption_, 320, 143);

  currentFormat_ = new QLineEdit(dateFormatBox_);
  currentFormat_->setObjectName(QStringLiteral("currentFormatField"));
  currentFormat_->setReadOnly(true);
  currentFormat_->resize(152, 23);
  placeInBox(dateFormatBox_, currentFormat_, 320, 159);
  // Each field is named by the caption above it, for screen readers.
  currentCaption_->setBuddy(currentFormat_);

  timeCaption_ = new QLabel(QStringLiteral("Timeformat"), this);
  timeCaption_->setObjectName(QStringLiteral("timeFormatCaption"));
  timeCaption_->adjustSize();
  timeCaption_->move(7, 232);

  timeFormats_ = new QComboBox(this);
  timeFormats_->setObjectName(QStringLiteral("timeFormatList"));
  timeFormats_->setEditable(false);
  timeFormats_->setGeometry(7, 248, 136, 23);
  timeCaption_->setBuddy(timeFormats_);

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  okButton_->setGeometry(328, 272, 75, 25);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, [this] { guarded([this] { confirm(); }); });

  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  cancelButton_->setGeometry(413, 272, 75, 25);
  connect(cancelButton_, &QPushButton::clicked, this, [this] { guarded([this] { reject(); }); });

  // Drops: the builder and the boxes take them (a drop on a box changes nothing). Every other
  // control inside the boxes takes drags too, only to refuse them: a drag that moves from such a
  // control onto the free area of its box then enters the box anew, and the box can take it.
  for (QWidget *child : dateFormatBox_->findChildren<QWidget *>())
    child->setAcceptDrops(true);
  for (QWidget *target : std::initializer_list<QWidget *>{builder_, dateFormatBox_})
    target->installEventFilter(this);
  dateFormatBox_->setAcceptDrops(true);
  for (QGroupBox *box : tokenBoxes_)
    box->installEventFilter(this);
}

void FormatEditor::buildTokenLabels() {
  for (size_t i = 0; i < Tokens.size(); ++i) {
    const DateToken &entry = Tokens[i];
    QGroupBox *box = tokenBoxes_[boxOf(entry.group)];
    // Dragged by the mouse (a press starts the drag: eventFilter); for the keyboard a button that
    // Space or Return adds, as a drop would.
    auto *label = new LabelButton(QString::fromLatin1(entry.caption), box);
    label->setObjectName(QStringLiteral("token%1").arg(i));
    connect(label, &LabelButton::clicked, this,
            [this, i] { guarded([this, i] { dropToken(static_cast<int>(i)); }); });
    label->adjustSize();
    label->setCursor(Qt::OpenHandCursor);
    placeInBox(box, label, TokenPlaces[i].x, TokenPlaces[i].y);
    label->installEventFilter(this);
    tokens_[i] = label;
  }
}

// ---- Activation ----

void FormatEditor::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (event->spontaneous())
    return;
  if (copyButton_->icon().isNull())
    copyButton_->setIcon(QIcon(copyPicture()));
  // Each showing starts a new editing session; coming back from another window does not.
  // On the clock's screen: the user works with the clock there.
  centreOnScreen(*this, parentWidget() ? parentWidget()->screen() : screen());
  // The builder field has the focus at first, as it had before the tokens took the keyboard:
  // the first token would otherwise show a focus frame to the mouse user.
  builder_->setFocus(Qt::OtherFocusReason);
  guarded([this] { activate(); });
}

void FormatEditor::activate() {
  emit editingStarted();

  const Days moment = now();
  for (size_t i = 0; i < Tokens.size(); ++i) {
    if (Tokens[i].group == TokenGroup::None)
      continue;
    tokens_[i]->setToolTip(QString::fromStdString(renderDateTime(Tokens[i].caption, moment, locale_)));
  }

  clearBuilder();
  currentFormat_->setText(QString::fromStdString(settings_->dateFormat));

  timeFormats_->clear();
  for (std::string_view format : TimeFormatChoices)
    timeFormats_->addItem(QString::fromLatin1(format.data(), static_cast<qsizetype>(format.size())));
  const int stored = timeFormats_->findText(QString::fromStdString(settings_->timeFormat),
                                            Qt::MatchExactly | Qt::MatchCaseSensitive);
  timeFormats_->setCurrentIndex(stored >= 0 ? stored : 0);
}

// ---- Dragging and dropping ----

bool FormatEditor::isLocked(TokenGroup group) const { return format_.isUsed(group); }

bool FormatEditor::isDraggable(int token) const { return validToken(token) && !isLocked(tokenGroup(token)); }

void FormatEditor::showLocked(TokenGroup group) {
  if (group == TokenGroup::None)
    return;
  const bool locked = isLocked(group);
  for (size_t i = 0; i < Tokens.size(); ++i) {
    if (Tokens[i].group != group)
      continue;
    QFont font = tokens_[i]->font();
    font.setStrikeOut(locked);
    tokens_[i]->setFont(font);
    tokens_[i]->adjustSize();
    if (locked)
      tokens_[i]->unsetCursor();
    else
      tokens_[i]->setCursor(Qt::OpenHandCursor);
  }
}

void FormatEditor::startTokenDrag(int token, QPoint pressed) {
  LabelButton *label = tokenLabel(token);
  // Qt deletes the drag when it is over.
  auto *drag = new QDrag(label);
  drag->setMimeData(tokenMimeData(token));
  drag->setPixmap(label->grab());
  drag->setHotSpot(pressed);
  drag->exec(Qt::CopyAction);
}

bool FormatEditor::canDrop(const QMimeData *mime) const {
  const int token = draggedToken(mime);
  return format_.canAppend(token);
}

bool FormatEditor::isDropTarget(const QObject *widget) const {
  return widget == builder_ || widget == dateFormatBox_ ||
         std::find(tokenBoxes_.begin(), tokenBoxes_.end(), widget) != tokenBoxes_.end();
}

void FormatEditor::handleDrag(QWidget *target, QDropEvent *event) {
  const int token = draggedToken(event->mimeData());
  bool accepted = false;
  if (target == builder_) {
    accepted = canDrop(event->mimeData());
  } else {
    // A box takes any token over its own free area and then does nothing with it. Qt also
    // offers a box the drags that a control inside it refused (the builder refusing a token,
    // a label refusing every drag): those stay refused.
    accepted = token >= 0 && target->childAt(event->position().toPoint()) == nullptr;
  }
  if (!accepted || (event->type() == QEvent::Drop && target != builder_)) {
    event->ignore();
    return;
  }
  if (event->type() == QEvent::Drop)
    dropToken(token);
  event->acceptProposedAction();
}

bool FormatEditor::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    for (int i = 0; i < TokenCount; ++i) {
      if (watched != tokens_[static_cast<size_t>(i)])
        continue;
      auto *press = static_cast<QMouseEvent *>(event);
      // A press starts the drag at once; there is no distance to move first.
      if (press->button() != Qt::LeftButton || !isDraggable(i))
        return false;
      const QPoint at = press->position().toPoint();
      guarded([&] { startTokenDrag(i, at); });
      return true;
    }
    break;
  }
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop: {
    if (!isDropTarget(watched))
      break;
    auto *drop = static_cast<QDropEvent *>(event);
    guarded([&] { handleDrag(static_cast<QWidget *>(watched), drop); });
    return true;
  }
  default:
    break;
  }
  return QDialog::eventFilter(watched, event);
}

bool FormatEditor::dropToken(int token) {
  if (!format_.append(token))
    return false;
  showLocked(tokenGroup(token));
  builder_->setText(QString::fromStdString(format_.text()));
  return true;
}

// ---- The builder's buttons ----

void FormatEditor::builderChanged() {
  const QString text = builder_->text();
  sample_->setText(
      text.isEmpty() ? Example : QString::fromStdString(renderDateTime(text.toStdString(), now(), locale_)));
  sample_->adjustSize();
  builder_->setFocus();
  builder_->end(false);
}

void FormatEditor::backSpace() {
  const int token = format_.takeBackLast();
  if (token < 0)
    return;
  const QString text = QString::fromStdString(format_.text());
  builder_->setText(text);
  if (text.isEmpty())
    sample_->setText(Example);
  showLocked(tokenGroup(token));
}

void FormatEditor::clearBuilder() {
  builder_->clear();
  sample_->setText(Example);
  sample_->adjustSize();
  format_.clear();
  for (TokenGroup group : {TokenGroup::DayOfWeek, TokenGroup::Day, TokenGroup::Month, TokenGroup::Year})
    showLocked(group);
}

void FormatEditor::copyFormat() {
  if (!builder_->text().isEmpty())
    currentFormat_->setText(builder_->text());
}

void FormatEditor::confirm() {
  const std::string date = currentFormat_->text().toStdString();
  // Throws for a format that cannot be rendered: the dialog then stays open and nothing is stored.
  renderDateTime(date, toDays(nowLocal()), locale_);
  const std::string time = timeFormats_->currentText().toStdString();
  settings_.change([&](SettingValues &v) {
    v.dateFormat = date;
    v.timeFormat = time;
  });
  accept();
}

}  // namespace pendrel
