#pragma once

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace kk {

/// A label that reports a left click, for row labels and link labels.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the label is a cancelled click, as with buttons.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            Q_EMIT clicked();
            event->accept();
            return;
        }
        QLabel::mouseReleaseEvent(event);
    }
};

/// A frame that reports a left click, for the coloured side panels of the tip page. Clicks on
/// plain labels inside it reach it too, because labels pass mouse events on to their parent.
class ClickableFrame : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            Q_EMIT clicked();
            event->accept();
            return;
        }
        QFrame::mouseReleaseEvent(event);
    }
};

} // namespace kk
