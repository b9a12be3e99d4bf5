// "Warenkorb / Cart": the rows go to the portal's shopping cart, opened in the browser. The
// service names the cart's base address; the rows follow as query values, six to a cart.

#include "ui/MainWindow.h"

#include "app/Settings.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"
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

/// The pause between the first cart and the second.
constexpr int kSecondCartDelayMs = 2000;

} // namespace

void TForm1::openCart(const QString& address, const QString& note) {
    // The status bar asks the user to check the cart only when a browser took it.
    if (m_platform.openUrl(QUrl(address))) {
        m_statusPanel2->setText(note + kk::text(kk::msg::CheckTheCart));
        offerToSaveAsPlayed(false);
        return;
    }
    const QString notOpened = kk::text(kk::msg::CartNotOpened);
    m_statusPanel2->setText(note + notOpened);
    m_reporter.error(notOpened + QStringLiteral("\n\n") + address);
}

void TForm1::WarenkorbClick() {
    if (m_cart) {
        return; // a hand-over is on its way
    }
    if (const std::optional<kk::RepeatedNumber> repeated = kk::firstRepeatedNumber(m_tipPage->sheet())) {
        m_platform.showError(kk::repeatedNumberText(*repeated));
        return;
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
        const QString note = answer.note.isEmpty() ? QString() : answer.note + QLatin1Char(' ');
        openCart(addresses.front(), note);
        if (addresses.size() > 1) {
            const QString second = addresses.back();
            QTimer::singleShot(kSecondCartDelayMs, this, [this, second, note] { openCart(second, note); });
        }
    });
}
