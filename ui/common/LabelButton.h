#pragma once
// A button that looks like a label: its text in the label's font and colour (the palette's
// WindowText), no frame, no bevel, no pressed look. Underneath it is a real button (Qt's
// QAbstractButton): Tab reaches it, Space and Return press it, a click is a press and a release
// on it, and a screen reader finds a push button named by its text with a Press action. A click
// does not take the focus, so the mouse user sees the label unchanged; the keyboard's place shows
// as a focus frame.

#include <QAbstractButton>

namespace pendrel {

class LabelButton : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
public:
  explicit LabelButton(const QString &text, QWidget *parent = nullptr);

  // Where the text sits, as QLabel::alignment; left and vertically centred unless set.
  Qt::Alignment alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment alignment);

  // The size of a label with this text and font, so that a button replaces a label in its place.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  // Return and Enter press it too, as Space does.
  void keyPressEvent(QKeyEvent *event) override;

private:
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace pendrel
