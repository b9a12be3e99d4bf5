#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace kk {

/// A label that reports a left click: row labels, link labels, and (holding a layout of their
/// own) the coloured side panels of the tip page, which plain labels inside pass their clicks to.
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

} // namespace kk
