// "Warenkorb / Cart": the rows go to the portal's shopping cart, opened in the browser. The
// service names the cart's base address; the rows follow as query values, six to a cart.

#include "ui/MainWindow.h"

#include "app/Settings.h"
#include "platform/Platform.h"
#include "submit/Cart.h"
#include "tips/TipFile.h"
#include "ui/TipPage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace {

const QString kMessagePage = QStringLiteral("Meldung.htm");
const QString kCheckTheCart = QStringLiteral("Überprüfen Sie den Tipp im Warenkorb!!!");

/// The pause between the first cart and the second.
constexpr int kSecondCartDelayMs = 2000;

} // namespace

void TForm1::WarenkorbClick() {
    if (m_cart) {
        return; // a hand-over is on its way
    }
    m_cart = std::make_unique<kk::CartRequest>();
    m_tipPage->findChild<QAbstractButton*>(QStringLiteral("Warenkorb"))->setEnabled(false);
    connect(m_cart.get(), &kk::CartRequest::finished, this, &TForm1::cartAnswered);
    m_cart->start(m_settings.serviceAddress().trimmed(), m_tipPage->rowCountSpinner()->value(),
                  kk::ProxySetting{m_proxyHost->text(), m_proxyPort->text()});
}

void TForm1::cartAnswered(const kk::CartAnswer& answer) {
    m_cart.release()->deleteLater();
    m_tipPage->findChild<QAbstractButton*>(QStringLiteral("Warenkorb"))->setEnabled(true);
    m_guard.run([this, &answer] {
        switch (answer.kind) {
        case kk::CartAnswer::Kind::Failed:
            m_platform.showError(answer.error);
            return;
        case kk::CartAnswer::Kind::Message: {
            // The service has a message for the user instead of a cart.
            const QString path = m_state.Home + kMessagePage;
            kk::writeFileAtomically(path, answer.page);
            m_platform.openDocument(path);
            return;
        }
        case kk::CartAnswer::Kind::Base:
            break;
        }
        const QStringList addresses = kk::cartAddresses(answer.base, m_tipPage->sheet());
        if (const std::optional<QString> tooLong = kk::cartAddressesTooLong(addresses)) {
            m_platform.showError(*tooLong);
            return;
        }
        const QString status =
            answer.note.isEmpty() ? kCheckTheCart : answer.note + QLatin1Char(' ') + kCheckTheCart;
        m_platform.openUrl(QUrl(addresses.front()));
        m_statusPanel2->setText(status);
        if (addresses.size() > 1) {
            const QString second = addresses.back();
            QTimer::singleShot(kSecondCartDelayMs, this, [this, second, status] {
                m_platform.openUrl(QUrl(second));
                m_statusPanel2->setText(status);
            });
        }
    });
}
