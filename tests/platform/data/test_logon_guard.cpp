// Where the logon data go: only to servers that ask for them in a way that does not hand over
// the password itself, and never to a listener on this computer's loopback address that
// another person's account runs. Both are played here by a small listener that records what
// it receives.
#include "platform/data/listener.h"
#include "platform/data/myconnection.h"

#include <QtTest>

#include <atomic>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kPassword = "Geheim-4711";

std::string packet(unsigned char sequence, const std::string& payload)
{
    std::string p;
    p += static_cast<char>(payload.size() & 0xff);
    p += static_cast<char>((payload.size() >> 8) & 0xff);
    p += static_cast<char>((payload.size() >> 16) & 0xff);
    p += static_cast<char>(sequence);
    return p + payload;
}

// A server's first words: protocol 10, the method mysql_native_password.
std::string greeting()
{
    std::string g("\x0a"
                  "5.5.5-10.11.6-MariaDB",
                  22);
    g += '\0';
    g += std::string("\x01\x00\x00\x00", 4); // connection id
    g += "abcdefgh";                         // first part of the scramble
    g += '\0';
    g += std::string("\x09\xa2", 2); // protocol 4.1, secure connection, ...
    g += '\x08';                     // latin1
    g += std::string("\x02\x00", 2); // status
    g += std::string("\x0b\x00", 2); // plugin auth, multi results and statements
    g += '\x15';                     // 21 bytes of scramble
    g += std::string(10, '\0');
    g += "ijklmnopqrst";
    g += '\0';
    g += "mysql_native_password";
    g += '\0';
    return g;
}

// Listens on a free port of 127.0.0.1 as the account it is made under; to the first logon it
// answers with the switch to the clear-text method, and records everything that comes after.
class FakeServer {
public:
    FakeServer()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        close(fd_);
    }
    unsigned port() const { return port_; }
    int logons() const { return logons_; }
    // What the client sent after it was asked to switch to the clear-text method.
    std::string afterSwitch() const
    {
        stop_ = true;
        if (thread_.joinable())
            const_cast<std::thread&>(thread_).join();
        return after_;
    }

private:
    // Reads what comes within the wait, up to the end of the stream.
    static std::string readSome(int c, int waitMs)
    {
        std::string got;
        char buffer[4096];
        pollfd p{c, POLLIN, 0};
        while (poll(&p, 1, waitMs) > 0) {
            const ssize_t n = read(c, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
            waitMs = 300;
        }
        return got;
    }

    void serve()
    {
        pollfd p{fd_, POLLIN, 0};
        for (int waited = 0; !stop_ && waited < 15000; waited += 100) {
            if (poll(&p, 1, 100) <= 0)
                continue;
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            ++logons_;
            const std::string hello = packet(0, greeting());
            if (write(c, hello.data(), hello.size()) == static_cast<ssize_t>(hello.size())) {
                readSome(c, 5000); // the client's logon, with the scramble, not the password
                const std::string change = packet(2, std::string("\xfe"
                                                                 "mysql_clear_password",
                                                                 21) +
                                                         '\0');
                if (write(c, change.data(), change.size()) > 0)
                    after_ = readSome(c, 2000);
            }
            close(c);
            return;
        }
    }

    int fd_ = -1;
    unsigned port_ = 0;
    mutable std::atomic<bool> stop_{false};
    std::atomic<int> logons_{0};
    std::string after_;
    std::thread thread_;
};

// Logs on to the port with the saved logon data, as the program would; the message of the
// refusal.
QString logonRefusal(unsigned port)
{
    TMyConnection c;
    c.SetUsername("kollektar");
    c.SetPassword(QString::fromLatin1(kPassword));
    c.SetServer("localhost");
    c.Port = static_cast<int>(port);
    c.ConnectionTimeout = 5;
    try {
        c.Open();
    } catch (const EMyError& e) {
        return e.Message;
    }
    return QString();
}

} // namespace

class TestLogonGuard : public QObject {
    Q_OBJECT

private slots:
    // A server that asks for the password in clear gets nothing after its request, and the
    // user is told why in German.
    void noClearTextPassword()
    {
        FakeServer server;
        QVERIFY(server.port());
        const QString message = logonRefusal(server.port());
        QCOMPARE(server.logons(), 1);
        QCOMPARE(QString::fromStdString(server.afterSwitch()).contains(kPassword), false);
        QCOMPARE(server.afterSwitch(), std::string());
        QCOMPARE(message, QString::fromUtf8("Der Server verlangt eine Anmeldung, bei der das "
                                            "Passwort lesbar übertragen werden kann; Kollektar "
                                            "meldet sich nur mit mysql_native_password oder "
                                            "ed25519 an und hat das Passwort nicht gesendet"));
    }

    // A listener of another person's account on the loopback address is never connected to;
    // the message names the account.
    void noLogonToAnotherAccountsListener()
    {
        if (geteuid() != 0)
            QSKIP("only root can listen as another account here");
        unsigned other = 0;
        for (unsigned id = 43000; id < 60000 && !other; ++id)
            if (!getpwuid(id) && OrdinaryAccount(id))
                other = id;
        QVERIFY(other);
        QVERIFY(seteuid(other) == 0);
        FakeServer server;
        QVERIFY(seteuid(0) == 0);
        QVERIFY(server.port());
        QCOMPARE(LoopbackListeners(server.port()), std::vector<unsigned>{other});

        const QString message = logonRefusal(server.port());
        QCOMPARE(server.afterSwitch(), std::string());
        QCOMPARE(server.logons(), 0);
        QCOMPARE(message, QString::fromUtf8("Auf 127.0.0.1, Port %1, antwortet ein "
                                            "Datenbankserver des Benutzerkontos „%2“, nicht Ihr "
                                            "eigener und keiner des Systems; Kollektar sendet "
                                            "ihm keine Anmeldedaten. Beenden Sie ihn oder "
                                            "starten Sie Ihren eigenen Server")
                              .arg(server.port())
                              .arg(other));
    }

    void accounts_data()
    {
        QTest::addColumn<unsigned>("uid");
        QTest::addColumn<bool>("ordinary");
        QTest::newRow("root") << 0u << false;
        QTest::newRow("a service") << 105u << false;
        QTest::newRow("a person") << 1000u << true;
        QTest::newRow("nobody") << 65534u << false;
    }
    void accounts()
    {
        QFETCH(unsigned, uid);
        QFETCH(bool, ordinary);
        QCOMPARE(OrdinaryAccount(uid), ordinary);
    }

    void loopbackHosts()
    {
        for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "::1", ""})
            QVERIFY2(LoopbackHost(QString::fromLatin1(host)), host);
        for (const char* host : {"nas", "192.168.1.2", "127.0.0.1.example.org", "128.0.0.1"})
            QVERIFY2(!LoopbackHost(QString::fromLatin1(host)), host);
    }
};

QTEST_GUILESS_MAIN(TestLogonGuard)
#include "test_logon_guard.moc"
