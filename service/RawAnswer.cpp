/*
 * Builds the raw bytes of HTTP/1.1 answers that are written straight to a socket, and ends
 * connections in one of two ways. reasonPhrase maps a status to its phrase. rawHead assembles the
 * status line and headers; its second overload chooses between a Content-Length and "Connection:
 * close". chunk frames bytes for chunked coding. closeAfterWriting and resetAfterWriting flush the
 * socket first, then end the connection with FIN or RST.
 */
#include "RawAnswer.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace kk::service {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 410:
        return "Gone";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

// Each header line ends in CRLF, and the extra CRLF after the loop is the empty line that ends the
// head; an empty list gives just "HTTP/1.1 404 Not Found\r\n\r\n".
QByteArray rawHead(int status, const QByteArray& reason, const HeaderList& headers) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto& [name, value] : headers) {
        head += name + ": " + value + "\r\n";
    }
    return head + "\r\n";
}

// Content-Type always goes first; contentLength 12 gives "Content-Type: text/plain;
// charset=utf-8\r\nContent-Length: 12\r\n\r\n" after the status line.
QByteArray rawHead(int status, const QByteArray& reason, std::optional<qsizetype> contentLength,
                   const QByteArray& contentType) {
    HeaderList headers{{"Content-Type", contentType}};
    if (contentLength) {
        headers.emplace_back("Content-Length", QByteArray::number(*contentLength));
    } else {
        headers.emplace_back("Connection", "close");
    }
    return rawHead(status, reason, headers);
}

// The size is the byte count in lowercase hex, so 26 bytes start with "1a"; empty data gives
// "0\r\n\r\n".
QByteArray chunk(QByteArrayView data, const QByteArray& extension) {
    QByteArray out = QByteArray::number(data.size(), 16) + extension + "\r\n";
    out.append(data);
    return out + "\r\n";
}

// disconnectFromHost closes only after pending data is written, so the answer still goes out
// whole.
void closeAfterWriting(QTcpSocket* socket) {
    socket->flush();
    socket->disconnectFromHost();
}

void resetAfterWriting(QTcpSocket* socket) {
    socket->flush();
    // A linger time of zero makes the close send RST instead of FIN.
    const linger immediately{1, 0};
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediately,
                 sizeof immediately);
    // Linger must be set before abort, because abort drops anything still buffered in the socket;
    // the flush above hands those bytes to the system first.
    socket->abort();
    socket->deleteLater();
}

} // namespace kk::service
