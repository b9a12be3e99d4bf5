#pragma once

#include "check/HitCheck.h"
#include "net/ServiceClient.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <memory>
#include <optional>

namespace kk {

/// A row as the cart takes it: its seven box texts joined by commas, as they stand; an empty row
/// is ",,,,,,".
QString cartRowText(const SheetRow& row);

/// The rows of one cart (six at most).
using CartBatch = std::array<QString, 6>;

/// The cart's row count: the highest place 1..6 whose row is not empty, 0 when all are.
int cartRowCount(const CartBatch& rows);

/// The request for the cart base address: the service's "lotto/lotto.asp" with the rows to
/// compute.
QUrl cartRequestAddress(const QUrl& service, int rowsToCompute);

/// The fixed cart base address used when the service answers an error without a message.
QString cartFallbackBase(const QUrl& service);

/// The longest cart address that is handed over.
inline constexpr qsizetype kMostCartAddress = 2048;

/// One cart address: `base`, then kasten1 .. kasten6 with the rows as they are (commas
/// included), then "&Tipps=" and the row count.
QString cartAddress(const QString& base, const CartBatch& rows);

/// The cart addresses for the sheet: rows 1 to 6, and rows 7 to 12 when row 7 is not empty.
QStringList cartAddresses(const QString& base, const Sheet& sheet);

/// The message when an address is longer than kMostCartAddress (a base address the service made
/// too long); no value when all fit.
std::optional<QString> cartAddressesTooLong(const QStringList& addresses);

/// What the service's answer means for the hand-over.
struct CartAnswer {
    enum class Kind {
        Base,    ///< `base` is the cart base address (the service's, or the fixed one)
        Message, ///< the service sent a message page (`page`) for the user; no cart
        Failed,  ///< no usable answer; `error` says why
    };
    Kind kind = Kind::Failed;
    QString base;
    QByteArray page;
    QString error;
    /// Set when the service's own base address was not taken and the fixed one is used instead.
    QString note;
};

/// Reads a whole answer: status 400 or above with "Mitteilung" in the body is a message page, any
/// other error status falls back to the fixed address; below 400 the body, without the blanks and
/// line breaks around it, is the base address, taken only when it is an http or https address
/// (else the fixed one, with a note).
CartAnswer interpretCartAnswer(int status, const QByteArray& body, const QUrl& service);

/// Asks the service for the cart base address, asynchronously; the window and the command line
/// drive the same object.
class CartRequest : public QObject {
    Q_OBJECT
public:
    explicit CartRequest(QObject* parent = nullptr);
    ~CartRequest() override;

    /// Sends the request through `proxy` (its port is converted first). Emits finished() once,
    /// also for a bad service address or proxy port.
    void start(const QString& serviceAddress, int rowsToCompute, const ProxySetting& proxy);

    /// start() and the wait for its answer in a local event loop, for the command line.
    static CartAnswer fetch(const QString& serviceAddress, int rowsToCompute, const ProxySetting& proxy);

Q_SIGNALS:
    void finished(const kk::CartAnswer& answer);

private:
    void fail(const QString& error);

    std::unique_ptr<ServiceClient> m_client;
    QUrl m_service;
};

} // namespace kk
