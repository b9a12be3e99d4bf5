#include "ui/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace kk {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Status texts are service answers and error texts as they came, never markup.
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::line() const {
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QRect ElidedLabel::textRect() const {
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(line(), Qt::ElideRight, textRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    const int m = 2 * margin();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right() + m,
            fontMetrics().height() + margins.top() + margins.bottom() + m};
}

QSize ElidedLabel::sizeHint() const {
    return minimumSizeHint();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
    // The whole text is shown on demand rather than kept as the tool tip property: the window
    // copies every hovered control's hint into the status bar, and would copy a panel into the other.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (shownText() != line()) {
            // Plain text, as the panel shows it: a '<' from a message is no mark-up.
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               Qt::convertFromPlainText(text(), Qt::WhiteSpaceNormal), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QLabel::event(event);
}

} // namespace kk
