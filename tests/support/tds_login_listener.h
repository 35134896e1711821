#pragma once

#include <QList>
#include <QString>
#include <mutex>
#include <thread>

// What a client sent in its TDS login packet.
struct TdsLogin
{
    QString user;
    QString password;
    QString server;
    QString database;
};

// A stand-in for SQL Server on 127.0.0.1, in a thread of its own: to every client
// it answers the PRELOGIN with "encryption not supported", reads the LOGIN7 packet
// and hangs up, so the client's login fails after it has told us everything.
class TdsLoginListener
{
public:
    TdsLoginListener(); // listens on a free port
    ~TdsLoginListener(); // stops, also while a client is connected

    bool isListening() const { return m_listenFd >= 0; }
    quint16 port() const { return m_port; }
    // The logins received so far, in order.
    QList<TdsLogin> logins() const;
    // How many clients have connected so far.
    int connections() const;

private:
    void serve();
    void serveClient(int fd);

    int m_listenFd = -1;
    int m_stopPipe[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<TdsLogin> m_logins;
    int m_connections = 0;
};
