#pragma once
// The About window: the program, its maker and the maker's web address, in Dutch and English by
// turns every five seconds. A click on the address opens it in the user's browser; Tab reaches the
// address and Close, and Space or Return presses them; Return elsewhere and Escape close it.

#include <QDialog>
#include <QUrl>

class QLabel;
class QTimer;

namespace pendrel {

class LabelButton;

class AboutWindow : public QDialog {
  Q_OBJECT
public:
  // The language of the texts and of the address a click opens; None until the first showing.
  enum class Language { None, Dutch, English };

  static constexpr int LanguageInterval = 5000;  // milliseconds

  explicit AboutWindow(QWidget *parent = nullptr);

  Language language() const { return language_; }

  // The maker's address in the language on show.
  QUrl websiteUrl() const;

  // Sets the texts for the language on show.
  void showTexts();
  // The timer's step: the other language.
  void switchLanguage();
  // Opens the address of the language on show; a failure shows nothing.
  void openWebsite();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  // Each showing, and each return from another window of the program, starts in Dutch.
  void activate();

  QLabel *titleLabel_ = nullptr;
  QLabel *makerLabel_ = nullptr;
  QLabel *copyrightLabel_ = nullptr;
  LabelButton *websiteLabel_ = nullptr;
  LabelButton *closeLabel_ = nullptr;
  QTimer *languageTimer_ = nullptr;
  Language language_ = Language::None;
  // Another window of this program took the focus while this one was on show.
  bool leftForOwnWindow_ = false;
};

}  // namespace pendrel
