#include "ui/FontScaler.h"

#include <QVariant>

#include <algorithm>

namespace kk {

namespace {

const char* const kDesignFont = "kkDesignFont";

bool known(const QWidget* widget) {
    return widget->property(kDesignFont).isValid();
}

QFont designFont(const QWidget* widget) {
    return widget->property(kDesignFont).value<QFont>();
}

bool sameSize(const QFont& a, const QFont& b) {
    return a.pixelSize() == b.pixelSize() && a.pointSizeF() == b.pointSizeF();
}

void copySize(QFont& to, const QFont& from) {
    if (from.pixelSize() > 0) {
        to.setPixelSize(from.pixelSize());
    } else {
        to.setPointSizeF(from.pointSizeF());
    }
}

} // namespace

FontScaler::FontScaler(QWidget* root) : m_root(root) {
    // All fonts are read before any is changed: a child without a font of its own would
    // otherwise report its parent's already scaled font as its design font.
    remember(root);
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        remember(widget);
    }
}

void FontScaler::remember(QWidget* widget) {
    if (known(widget)) {
        return;
    }
    QFont design = widget->font();
    // A control added while the tree is scaled: if it shows its parent's size it inherits it, and
    // its design size is the parent's design size; a size of its own is the size its code chose.
    const QWidget* parent = widget->parentWidget();
    if (widget != m_root && parent && known(parent) && sameSize(design, parent->font())) {
        copySize(design, designFont(parent));
    }
    widget->setProperty(kDesignFont, QVariant::fromValue(design));
}

void FontScaler::apply(QWidget* widget) const {
    QFont font = designFont(widget);
    if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * m_scale)));
    } else {
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * m_scale));
    }
    if (font != widget->font()) {
        widget->setFont(font);
    }
}

void FontScaler::setScale(double factor) {
    if (!m_root) {
        return;
    }
    m_scale = factor;
    QList<QWidget*> widgets = m_root->findChildren<QWidget*>();
    widgets.prepend(m_root);
    // Parents come before their children in this list, so a newcomer compares itself with a
    // parent that is not yet rescaled: both still show the old scale.
    for (QWidget* widget : widgets) {
        remember(widget);
    }
    for (QWidget* widget : widgets) {
        apply(widget);
    }
}

void FontScaler::adopt(QWidget* widget) {
    if (!m_root || known(widget) || !m_root->isAncestorOf(widget)) {
        return;
    }
    remember(widget);
    apply(widget);
}

} // namespace kk
