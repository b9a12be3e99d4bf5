#pragma once

#include "submit/SecretStore.h"

namespace kk {

/// Secrets in the desktop's secret store (Secret Service, KWallet, macOS Keychain, Windows
/// credentials) through QtKeychain, under the service name "Kronkugel". Where no store answers
/// (no desktop session, no D-Bus), secrets are kept for the running program only, and
/// persistent() says so. Each access waits for the store in a local event loop, at most a few
/// seconds, so the windows keep painting.
class KeychainSecretStore : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& secret) override;
    bool persistent() const override { return m_available; }

private:
    MemorySecretStore m_fallback;
    bool m_available = true;
};

} // namespace kk
