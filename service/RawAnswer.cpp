#include "RawAnswer.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace kk::service {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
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

QByteArray rawHead(int status, const QByteArray& reason, std::optional<qsizetype> contentLength,
                   const QByteArray& contentType) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType + "\r\n";
    if (contentLength) {
        head += "Content-Length: " + QByteArray::number(*contentLength) + "\r\n";
    } else {
        head += "Connection: close\r\n";
    }
    return head + "\r\n";
}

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
    socket->abort();
    socket->deleteLater();
}

} // namespace kk::service
