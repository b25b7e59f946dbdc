#pragma once
// The splash window: a small yellow greeting without a frame, above all windows, whose bar
// empties in ten one-second steps; then it closes itself. Its count runs from its creation, not
// from its showing, so it is on show for somewhat less than ten seconds.

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace pendrel {

class SplashWindow : public QDialog {
  Q_OBJECT
public:
  static constexpr int BarFull = 150;
  static constexpr int BarStep = 15;
  static constexpr int StepInterval = 1000;  // milliseconds

  // A splash made for the start-up counts down from now; one that will not be shown
  // (shownAtStart false) does not.
  explicit SplashWindow(bool shownAtStart = true, QWidget *parent = nullptr);

  // One step of the countdown: the bar loses a step; when it is empty the window closes.
  void countDown();

protected:
  void showEvent(QShowEvent *event) override;
  // The window takes no keys (a dialog would close on Escape).
  void keyPressEvent(QKeyEvent *event) override;

private:
  QLabel *greetingLabel_ = nullptr;
  QLabel *menuHintLabel_ = nullptr;
  QLabel *resetHintLabel_ = nullptr;
  QLabel *pictureLabel_ = nullptr;
  QProgressBar *bar_ = nullptr;
  QTimer *countdownTimer_ = nullptr;
};

}  // namespace pendrel
