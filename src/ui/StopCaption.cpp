#include "ui/StopCaption.h"

#include <QAbstractButton>
#include <QEvent>

#include <utility>

namespace kk {

StopCaption::StopCaption(QAbstractButton* button, std::function<QString()> stopText)
    : m_button(button), m_stopText(std::move(stopText)), m_caption(button->text()) {
    showStop();
    m_button->installEventFilter(this);
}

StopCaption::~StopCaption() {
    m_button->removeEventFilter(this);
    m_button->setText(m_caption);
}

void StopCaption::showStop() {
    m_shown = m_stopText();
    m_button->setText(m_shown);
}

bool StopCaption::eventFilter(QObject* watched, QEvent* event) {
    // A language file gave the button its new caption and said so; Qt's own language change
    // (its translations) reaches it too, with the stop text still shown.
    if (watched == m_button && event->type() == QEvent::LanguageChange && m_button->text() != m_shown) {
        m_caption = m_button->text();
        showStop();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kk
