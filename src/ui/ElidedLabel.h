#pragma once

#include <QLabel>

namespace kk {

/// A one-line label for texts of any length in a room it does not choose (the status bar's
/// panels): it asks for no more width than an ellipsis, so no text can widen the window. A text
/// longer than the room ends in "…" and shows whole in the label's tool tip; text() is always the
/// whole text. Line breaks read as blanks.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    /// The text as the label shows it in its current width and font.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString line() const;
    QRect textRect() const;
};

} // namespace kk
