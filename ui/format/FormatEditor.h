#pragma once
// The format editor: the date format is built by dragging token labels into a read-only builder
// field, shown as a live sample and copied into the current format; the time format is one of
// six. OK stores both in the settings, which the clock's date hint follows at once.

#include "core/format/DateFormatBuilder.h"

#include <QDialog>
#include <QString>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QToolButton;

namespace pendrel {
class ClockSettings;
class LabelButton;
struct LocaleFormat;
}  // namespace pendrel

namespace pendrel {

class FormatEditor : public QDialog {
  Q_OBJECT
public:
  // The dialog's own drag type; its data is the dragged token's number as decimal text.
  static constexpr const char *TokenMimeType = "application/x-pendrel-token";
  static constexpr int TokenCount = DateFormatBuilder::TokenCount;
  // How many drops the builder keeps. A further drop is refused (the builder shows it does not
  // accept one), so back-space can always take back every dropped token.
  static constexpr int MaxDrops = DateFormatBuilder::MaxTokens;
  // The dialog stays above `clock` and opens on its screen. It renders with `locale`, the
  // program's locale data.
  FormatEditor(ClockSettings &settings, const LocaleFormat &locale, QWidget *clock);

  // The drag data of token `token` (0 .. TokenCount - 1), as a drag from its label carries it.
  static QMimeData *tokenMimeData(int token);
  // The group of token `token`.
  static TokenGroup tokenGroup(int token);

  LabelButton *tokenLabel(int token) const { return tokens_[static_cast<size_t>(token)]; }
  // The five boxes of token labels: day of week, day, month, year, separators.
  const std::array<QGroupBox *, 5> &tokenBoxes() const { return tokenBoxes_; }

  bool isLocked(TokenGroup group) const;
  // Whether a press on the token's label starts a drag (its group is not locked).
  bool isDraggable(int token) const;

  // Fills the dialog for a new editing session; runs each time the dialog is shown.
  void activate();
  // Appends a dropped token to the builder. Returns false, changing nothing, when the builder
  // cannot take it (an unknown token, its group already used, or the builder full).
  bool dropToken(int token);
  // Takes back the last drop.
  void backSpace();
  // Empties the builder and unlocks every group.
  void clearBuilder();
  // Puts the builder's text into the current format field (an empty builder changes nothing).
  void copyFormat();
  // OK: stores the current date format and the time format and closes. A date format that
  // cannot be rendered throws and nothing is stored; the dialog then stays open.
  void confirm();

signals:
  // A new editing session starts (the dialog is shown), before the dialog renders anything: the
  // program makes "/" the date separator from then on, in the whole program, so that what the
  // editor builds with it looks the same on every locale.
  void editingStarted();

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void build();
  void buildTokenLabels();
  void startTokenDrag(int token, QPoint pressed);
  bool isDropTarget(const QObject *widget) const;
  void handleDrag(QWidget *target, QDropEvent *event);
  bool canDrop(const QMimeData *mime) const;
  void builderChanged();
  // Shows the labels of `group` struck through and not draggable while the group is used.
  void showLocked(TokenGroup group);

  QGroupBox *dateFormatBox_ = nullptr;
  std::array<QGroupBox *, 5> tokenBoxes_{};
  std::array<LabelButton *, TokenCount> tokens_{};
  QLineEdit *builder_ = nullptr;
  QLabel *sample_ = nullptr;
  QToolButton *clearButton_ = nullptr;
  QToolButton *backSpaceButton_ = nullptr;
  QToolButton *copyButton_ = nullptr;
  QLabel *currentCaption_ = nullptr;
  QLineEdit *currentFormat_ = nullptr;
  QLabel *timeCaption_ = nullptr;
  QComboBox *timeFormats_ = nullptr;
  QPushButton *okButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;

  DateFormatBuilder format_;  // what the builder field shows
  ClockSettings &settings_;
  const LocaleFormat &locale_;
};

}  // namespace pendrel
