#pragma once

#include <QByteArray>

#include <optional>

class QTcpSocket;

namespace kk::service {

/// The reason phrase HTTP/1.1 gives `status` ("OK", "Not Found", ...); "Unknown" for one it does
/// not name.
QByteArray reasonPhrase(int status);

/// The status line and headers of an answer written straight to a socket, ending in the empty
/// line. With a `contentLength` the body is announced at that length; without one the answer says
/// "Connection: close" and its body ends where the connection does.
QByteArray rawHead(int status, const QByteArray& reason, std::optional<qsizetype> contentLength,
                   const QByteArray& contentType = "text/plain; charset=utf-8");

/// Hands what was written to `socket` to the system, then closes the connection in order (FIN).
void closeAfterWriting(QTcpSocket* socket);

/// Hands what was written to `socket` to the system, then resets the connection (RST), as a peer
/// that crashed or a middlebox that dropped the connection would. The socket is deleted later.
void resetAfterWriting(QTcpSocket* socket);

} // namespace kk::service
