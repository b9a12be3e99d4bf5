#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

namespace kk::service {

/// The reason phrase HTTP/1.1 gives `status` ("OK", "Not Found", ...); "Unknown" for one it does
/// not name.
QByteArray reasonPhrase(int status);

/// The headers of an answer, in the order they go out.
using HeaderList = std::vector<std::pair<QByteArray, QByteArray>>;

/// The status line and `headers` of an answer written straight to a socket, ending in the empty
/// line.
QByteArray rawHead(int status, const QByteArray& reason, const HeaderList& headers);

/// The status line and headers of an answer written straight to a socket, ending in the empty
/// line. With a `contentLength` the body is announced at that length; without one the answer says
/// "Connection: close" and its body ends where the connection does.
QByteArray rawHead(int status, const QByteArray& reason, std::optional<qsizetype> contentLength,
                   const QByteArray& contentType = "text/plain; charset=utf-8");

/// `data` as one chunk of the chunked transfer coding: its size in hex, the `extension` (";name=value"
/// or nothing), CRLF, the bytes, CRLF. Empty `data` gives the last chunk and the end of the body, with no
/// trailer fields.
QByteArray chunk(QByteArrayView data, const QByteArray& extension = {});

/// Hands what was written to `socket` to the system, then closes the connection in order (FIN).
void closeAfterWriting(QTcpSocket* socket);

/// Hands what was written to `socket` to the system, then resets the connection (RST), as a peer
/// that crashed or a middlebox that dropped the connection would. The socket is deleted later.
void resetAfterWriting(QTcpSocket* socket);

} // namespace kk::service
