#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace kk {

/// Scales the fonts of a control tree (the main window's pages) by one factor of their design
/// size. Sizes are always computed from the design size, so growing and shrinking back returns
/// exactly to the design fonts instead of drifting with each rounding.
///
/// What would otherwise keep its design size beside the growing texts scales by the same factor:
/// a width or height the code fixed, the icons of buttons, the pictures of labels and the boxes
/// of check boxes and radio buttons.
///
/// Controls added after start-up (pages and dialogs' controls of later work) are brought to the
/// current scale when they are first polished: the window's application-wide event filter hands
/// them to adopt(). A control whose code set its font keeps that font as its design font; one
/// that inherits its font follows its parent.
class FontScaler {
public:
    /// Records the design fonts of `root` and everything in it.
    explicit FontScaler(QWidget* root);

    /// The current factor against the design size (1 at start).
    double scale() const { return m_scale; }
    /// Scales every control under the root to `factor` of its design size.
    void setScale(double factor);
    /// Takes a control that is not known yet into the scaling and gives it the current scale.
    /// Controls outside the root and known ones are left alone.
    void adopt(QWidget* widget);

private:
    void remember(QWidget* widget);
    void apply(QWidget* widget) const;

    QPointer<QWidget> m_root;
    double m_scale = 1.0;
};

/// A transparent square of `size` pixels to draw an icon on, with the detail for four times that
/// size, so the icon stays sharp when the scaler enlarges it. Paint on it in its own `size`.
QPixmap scalableCanvas(int size);

} // namespace kk
