#include "ui/FontScaler.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVariant>

#include <algorithm>

namespace kk {

namespace {

const char* const kDesignFont = "kkDesignFont";
const char* const kDesignIconSize = "kkDesignIconSize";
const char* const kDesignFixedSize = "kkDesignFixedSize"; ///< 0 for a side the code did not fix
const char* const kDesignPixmap = "kkDesignPixmap";
const char* const kDesignIndicator = "kkDesignIndicator";
const char* const kDesignStyleSheet = "kkDesignStyleSheet";

// The detail scalableCanvas() draws with.
constexpr int kCanvasDetail = 4;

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

int scaled(int length, double factor) {
    return std::max(1, qRound(length * factor));
}

QSize scaled(const QSize& size, double factor) {
    return {scaled(size.width(), factor), scaled(size.height(), factor)};
}

// The fixed sides of a control: 0 for a side its layout may size.
QSize fixedSides(const QWidget* widget) {
    const auto fixed = [](int minimum, int maximum) {
        return minimum == maximum ? minimum : 0;
    };
    return {fixed(widget->minimumWidth(), widget->maximumWidth()),
            fixed(widget->minimumHeight(), widget->maximumHeight())};
}

} // namespace

QPixmap scalableCanvas(int size) {
    QPixmap canvas(QSize(size, size) * kCanvasDetail);
    canvas.setDevicePixelRatio(kCanvasDetail);
    canvas.fill(Qt::transparent);
    return canvas;
}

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

    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        widget->setProperty(kDesignIconSize, button->iconSize());
    }
    if (const QSize fixed = fixedSides(widget); !fixed.isNull()) {
        widget->setProperty(kDesignFixedSize, fixed);
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->pixmap().isNull()) {
        widget->setProperty(kDesignPixmap, label->pixmap());
    }
    // The box's size comes from the style; a style sheet of the control's own sets a larger one.
    const bool checkBox = qobject_cast<const QCheckBox*>(widget) != nullptr;
    if (checkBox || qobject_cast<const QRadioButton*>(widget) != nullptr) {
        const QStyle* style = widget->style();
        const QSize box =
            checkBox ? QSize(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
                             style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget))
                     : QSize(style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget),
                             style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, widget));
        widget->setProperty(kDesignIndicator, box);
        widget->setProperty(kDesignStyleSheet, widget->styleSheet());
    }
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

    if (const QVariant icon = widget->property(kDesignIconSize); icon.isValid()) {
        auto* button = static_cast<QAbstractButton*>(widget);
        const QSize size = scaled(icon.toSize(), m_scale);
        if (button->iconSize() != size) {
            button->setIconSize(size);
        }
    }
    if (const QVariant fixed = widget->property(kDesignFixedSize); fixed.isValid()) {
        const QSize design = fixed.toSize();
        if (design.width() > 0) {
            widget->setFixedWidth(scaled(design.width(), m_scale));
        }
        if (design.height() > 0) {
            widget->setFixedHeight(scaled(design.height(), m_scale));
        }
    }
    if (const QVariant picture = widget->property(kDesignPixmap); picture.isValid()) {
        const QPixmap design = picture.value<QPixmap>();
        static_cast<QLabel*>(widget)->setPixmap(
            m_scale == 1.0 ? design
                           : design.scaled(scaled(design.size(), m_scale), Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation));
    }
    if (const QVariant indicator = widget->property(kDesignIndicator); indicator.isValid()) {
        QString sheet = widget->property(kDesignStyleSheet).toString();
        if (m_scale != 1.0) {
            const QSize box = scaled(indicator.toSize(), m_scale);
            sheet += QStringLiteral("\nQAbstractButton::indicator { width: %1px; height: %2px; }")
                         .arg(box.width())
                         .arg(box.height());
        }
        if (sheet != widget->styleSheet()) {
            widget->setStyleSheet(sheet);
        }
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
