#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;

namespace kk {

/// While it lives, a button that started long work says how to stop it: the stop text replaces
/// its caption, and the caption comes back when it goes. A language switch meanwhile changes both:
/// the caption that comes back is the new language's, and the stop text is read again.
class StopCaption : public QObject {
public:
    StopCaption(QAbstractButton* button, std::function<QString()> stopText);
    ~StopCaption() override;
    StopCaption(const StopCaption&) = delete;
    StopCaption& operator=(const StopCaption&) = delete;

    /// The caption the button gets back.
    QString caption() const { return m_caption; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStop();

    QAbstractButton* m_button;
    std::function<QString()> m_stopText;
    QString m_caption;
    QString m_shown; ///< the stop text the button shows
};

} // namespace kk
