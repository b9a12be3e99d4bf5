#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace kk {

/// Where secrets (the portal password of the click scripts) are kept: the desktop's secret store
/// in the program, an in-memory one in tests and where the desktop has none. Secrets never go
/// into the settings file.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    /// The secret kept under `key`; no value when none is kept.
    virtual std::optional<QString> read(const QString& key) = 0;
    /// Keeps `secret` under `key`.
    virtual void write(const QString& key, const QString& secret) = 0;
    /// True when what is kept outlives the program (a store of the desktop answered); false when
    /// it is kept only until the program ends.
    virtual bool persistent() const = 0;
};

/// Keeps secrets for the running program only.
class MemorySecretStore : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override {
        const auto it = m_secrets.constFind(key);
        return it == m_secrets.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    void write(const QString& key, const QString& secret) override { m_secrets.insert(key, secret); }
    bool persistent() const override { return false; }

private:
    QHash<QString, QString> m_secrets;
};

} // namespace kk
