/*
 * Finds which accounts own TCP sockets listening on a loopback port by reading the kernel's
 * /proc/net/tcp and tcp6 tables. It tells persons' accounts from system accounts by the UID_MIN
 * and UID_MAX settings of /etc/login.defs. LoopbackHost recognises host texts that reach the
 * loopback address, and AccountName turns an id into a name through the password database. Where
 * neither table can be opened, the listener list comes back empty.
 */
#include "platform/data/listener.h"

#include <QFile>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <pwd.h>
#endif

namespace {

// The range of the accounts of persons, as the system's account tools give them out.
std::pair<unsigned, unsigned> ordinaryRange()
{
    // These defaults hold where the file is missing or lacks either setting; a setting given twice
    // takes its later value.
    unsigned low = 1000, high = 60000;
    QFile defs(QStringLiteral("/etc/login.defs"));
    if (defs.open(QIODevice::ReadOnly)) {
        // A line with a leading # does not match, since only whitespace may stand before the name.
        const QRegularExpression setting(QStringLiteral("^\\s*(UID_MIN|UID_MAX)\\s+(\\d+)"));
        while (!defs.atEnd()) {
            const QRegularExpressionMatch m = setting.match(QString::fromLatin1(defs.readLine()));
            if (m.hasMatch())
                (m.captured(1) == QLatin1String("UID_MIN") ? low : high) = m.captured(2).toUInt();
        }
    }
    return {low, high};
}

// The local addresses, as /proc/net/tcp and tcp6 write them, that take a connection to
// 127.0.0.1: that address itself and the wildcards of both families.
bool takesLoopback(const QByteArray& address)
{
    static const QByteArray kAddresses[] = {
        "0100007F",                         // 127.0.0.1
        "00000000",                         // 0.0.0.0
        "00000000000000000000000000000000", // ::
        "0000000000000000FFFF00000100007F", // ::ffff:127.0.0.1
    };
    for (const QByteArray& a : kAddresses)
        if (address == a)
            return true;
    return false;
}

} // namespace

std::vector<unsigned> LoopbackListeners(unsigned port)
{
    std::vector<unsigned> uids;
    // The tables write ports as four upper-case hex digits: 3306 becomes CEA, padded to 0CEA.
    const QByteArray hexPort = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine(); // the heading
        while (!f.atEnd()) {
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
            const QList<QByteArray> fields = f.readLine().simplified().split(' ');
            // State 0A is a listening socket; the uid is the eighth field.
            if (fields.size() < 8 || fields[3] != "0A") // listening
                continue;
            const QList<QByteArray> local = fields[1].split(':');
            // A socket listed in both tables, or several listeners on the port, adds one uid each,
            // so ids may repeat.
            if (local.size() == 2 && local[1] == hexPort && takesLoopback(local[0]))
                uids.push_back(fields[7].toUInt());
        }
    }
    return uids;
}

bool OrdinaryAccount(unsigned uid)
{
    static const std::pair<unsigned, unsigned> range = ordinaryRange();
    return uid >= range.first && uid <= range.second;
}

bool LoopbackHost(const String& host)
{
    const String h = host.trimmed();
    // An empty host counts as loopback, as Open connects it to 127.0.0.1.
    if (h.isEmpty() || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    static const QRegularExpression v4(QStringLiteral("^127(\\.\\d{1,3}){3}$"));
    return v4.match(h).hasMatch() || h == QLatin1String("::1");
}

String AccountName(unsigned uid)
{
#ifdef Q_OS_LINUX
    if (const passwd* pw = getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    return QString::number(uid);
}
