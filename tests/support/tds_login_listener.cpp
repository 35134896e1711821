/*
 * Listens on a loopback port the kernel picks and, on its own thread, takes one connection at a
 * time through the TDS opening. It reads the client's PRELOGIN and answers it, then reads LOGIN7
 * and records the user, password, server and database it carries before the socket closes. A pipe
 * written by the destructor wakes every wait so that the thread ends. The mutex guards the counts
 * and logins that the test thread reads.
 */
#include "support/tds_login_listener.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

enum : quint8 {
    PacketResponse = 0x04,
    PacketLogin7 = 0x10,
    PacketPrelogin = 0x12,
    EndOfMessage = 0x01,
};

// Waits until fd can be read; false when the listener is stopping or fd failed.
bool waitReadable(int fd, int stopFd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    while (true) {
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        // A byte on the stop pipe ends every wait. POLLHUP and POLLERR count as readable, so the
        // following recv reports the closed or failed socket.
        return n > 0 && fds[1].revents == 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
    }
}

bool readExact(int fd, int stopFd, char *data, qsizetype size)
{
    while (size > 0) {
        if (!waitReadable(fd, stopFd))
            return false;
        const ssize_t n = ::recv(fd, data, size_t(size), 0);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Reads one whole message (it may come in several packets); its type in *type.
bool readMessage(int fd, int stopFd, quint8 *type, QByteArray *payload)
{
    payload->clear();
    while (true) {
        char header[8];
        if (!readExact(fd, stopFd, header, 8))
            return false;
        *type = quint8(header[0]);
        // The length is big-endian and includes the 8-byte header, so 0x0030 leaves a 40-byte
        // body. Below 8, the body size would be negative.
        const int length = (quint8(header[2]) << 8) | quint8(header[3]);
        if (length < 8)
            return false;
        QByteArray body(length - 8, Qt::Uninitialized);
        if (!readExact(fd, stopFd, body.data(), body.size()))
            return false;
        payload->append(body);
        // The bodies of several packets are joined, and *type keeps the last packet's type.
        if (quint8(header[1]) & EndOfMessage)
            return true;
    }
}

bool sendAll(int fd, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process.
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// The server's PRELOGIN answer: a version and "encryption not supported".
QByteArray preloginResponse()
{
    const QByteArray options = QByteArray::fromHex("00000b0006"   // VERSION at 11, 6 bytes
                                                   "0100110001"   // ENCRYPTION at 17, 1 byte
                                                   "ff"           // end of the options
                                                   "0f0007d00000" // 15.0.2000
                                                   "02");         // ENCRYPT_NOT_SUP
    QByteArray packet = QByteArray::fromHex("0401000000000100");
    // The length in bytes 2 and 3 covers both the header and the options.
    const int length = int(packet.size() + options.size());
    packet[2] = char(length >> 8);
    packet[3] = char(length & 0xff);
    return packet + options;
}

quint16 le16(const QByteArray &data, int at)
{
    // Little-endian: the bytes 0x5E, 0x00 give 94.
    return quint16(quint8(data[at]) | (quint8(data[at + 1]) << 8));
}

// A LOGIN7 text: offset and length (in UTF-16 units) at slot, relative to the packet body.
QByteArray loginField(const QByteArray &login, int slot)
{
    if (login.size() < slot + 4)
        return {};
    const int offset = le16(login, slot);
    const int units = le16(login, slot + 2);
    // The offset counts from the start of the body, since readMessage has already stripped the
    // header. mid shortens or empties a field that runs past the end.
    return login.mid(offset, units * 2);
}

QString utf16(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

// The password travels with each byte's nibbles swapped and XOR 0xA5.
QString password(QByteArray bytes)
{
    for (char &c : bytes) {
        const quint8 b = quint8(c) ^ 0xA5;
        // Undoes the encoding in reverse order: wire byte 0xB3 XOR 0xA5 is 0x16, and swapping
        // gives 0x61, the low byte of 'a'.
        c = char(quint8((b << 4) | (b >> 4)));
    }
    return utf16(bytes);
}

} // namespace

TdsLoginListener::TdsLoginListener()
{
    if (::pipe(m_stopPipe) != 0)
        return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back into m_port.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(fd, 4) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

TdsLoginListener::~TdsLoginListener()
{
    // The byte is never read, so the pipe stays readable and every later wait in the thread fails
    // at once, ending both serve and any read in serveClient. Joining before closing keeps the
    // thread off closed descriptors.
    if (m_stopPipe[1] >= 0)
        [[maybe_unused]] const ssize_t n = ::write(m_stopPipe[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_listenFd, m_stopPipe[0], m_stopPipe[1]})
        if (fd >= 0)
            ::close(fd);
}

QList<TdsLogin> TdsLoginListener::logins() const
{
    std::lock_guard lock(m_mutex);
    return m_logins;
}

int TdsLoginListener::connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

void TdsLoginListener::serve()
{
    while (waitReadable(m_listenFd, m_stopPipe[0])) {
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        {
            std::lock_guard lock(m_mutex);
            // Counted before the exchange, so a client that stops partway still counts as a
            // connection.
            ++m_connections;
        }
        serveClient(client);
        ::close(client);
    }
}

void TdsLoginListener::serveClient(int fd)
{
    quint8 type = 0;
    QByteArray payload;
    // The steps must come in this order. Any other type, a failed read or a stop ends the exchange
    // with nothing recorded.
    if (!readMessage(fd, m_stopPipe[0], &type, &payload) || type != PacketPrelogin)
        return;
    if (!sendAll(fd, preloginResponse()))
        return;
    if (!readMessage(fd, m_stopPipe[0], &type, &payload) || type != PacketLogin7)
        return;
    TdsLogin login;
    login.user = utf16(loginField(payload, 40));
    login.password = password(loginField(payload, 44));
    login.server = utf16(loginField(payload, 52));
    login.database = utf16(loginField(payload, 68));
    std::lock_guard lock(m_mutex);
    m_logins.append(login);
}
