#pragma once

#include <QLabel>

namespace kk {

/// A label for a draw line (`Label29`, `Label35`): never narrower or lower than the longest line
/// needs in the label's current font, so the line is never clipped, whatever the font scale, and
/// the layout does not jump when the shown draw changes.
class DrawLineLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override {
        // The widest wording a draw line can take.
        static const QString widest = QStringLiteral("Mi 00.00.00     00  00  00  00  00   KK: 00 KF: 00");
        const QMargins margins = contentsMargins();
        const QSize needed(fontMetrics().horizontalAdvance(widest) + 2 * margin() + margins.left() +
                               margins.right() + 4,
                           fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom());
        return needed.expandedTo(QLabel::minimumSizeHint());
    }
    QSize sizeHint() const override { return minimumSizeHint().expandedTo(QLabel::sizeHint()); }
};

} // namespace kk
