/*
 * Reports a minimum size wide enough for the label's text in its current font, so a layout cannot
 * squeeze it below what it shows. The width is never less than a reserved text either, which keeps
 * the label from resizing as its text changes. sizeHint builds on this minimum, and widestDrawLine
 * supplies one such reserve.
 */
#include "ui/FittedLabel.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace kk {

FittedLabel::FittedLabel(QWidget* parent, QString reserve) : QLabel(parent), m_reserve(std::move(reserve)) {}

QSize FittedLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(m_reserve);
    // With word wrap the label may break at blanks, so only its widest word has to fit on one
    // line.
    if (wordWrap()) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString& word : text().split(blanks, Qt::SkipEmptyParts)) {
            width = std::max(width, metrics.horizontalAdvance(word));
        }
    } else {
        width = std::max(width, metrics.horizontalAdvance(text()));
    }
    const QMargins margins = contentsMargins();
    // A little slack: a bold font's last glyph may reach past its advance.
    const QSize needed(width + 2 * margin() + margins.left() + margins.right() + 4,
                       metrics.height() + 2 * margin() + margins.top() + margins.bottom());
    // The base class's own minimum still wins where it is larger.
    return needed.expandedTo(QLabel::minimumSizeHint());
}

QSize FittedLabel::sizeHint() const {
    return QLabel::sizeHint().expandedTo(minimumSizeHint());
}

QString widestDrawLine() {
    return QStringLiteral("Mi 00.00.00     00  00  00  00  00   KK: 00 KF: 00");
}

} // namespace kk
