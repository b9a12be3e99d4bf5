#pragma once

#include <QLabel>

namespace kk {

/// A label its layout never clips, whatever the font scale: it is never narrower than its text
/// needs in its current font (with word wrap, its widest word) nor lower than one line. The draw
/// lines (`Label29`, `Label35`) also keep room for the widest line they can show, so the layout
/// does not jump when the shown draw changes.
class FittedLabel : public QLabel {
public:
    explicit FittedLabel(QWidget* parent, QString reserve = {});

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    QString m_reserve;
};

/// The widest text a draw line can show, for FittedLabel's reserve.
QString widestDrawLine();

} // namespace kk
