#include "ui/logon_file.h"

#include "platform/rtl/fileutil.h"
#include "platform/rtl/stringlist.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Four lines of logon data fit many times over; a bigger file is some other file.
constexpr qint64 kLargest = 64 * 1024;

[[noreturn]] void unreadable(const String& path, const String& reason)
{
    throw EFileError(QString::fromUtf8("Cannot read file \"%1\". %2: die Anmeldedaten unter "
                                       "„Datenbank“ neu eingeben und mit OK speichern")
                         .arg(NativePath(path), reason));
}

} // namespace

void load_logon(TStringList& lines, const String& path)
{
    lines.Clear();
    if (QFileInfo(NativePath(path)).size() > kLargest)
        unreadable(path, QString::fromUtf8("Die Datei ist zu groß für eine Anmeldedatei"));
    lines.LoadFromFile(path);
    const int count = std::min(lines.Count(), 4);
    for (int i = 0; i < count; ++i) {
        if (lines[i].contains(QChar(u'\0'))) {
            lines.Clear();
            unreadable(path, QString::fromUtf8("Zeile %1 enthält ein Nullzeichen").arg(i + 1));
        }
    }
    if (count < 4)
        unreadable(path, QString::fromUtf8("Die Datei hat %1 statt vier Zeilen").arg(count));
    // A file written with another editor may hold what the connection cannot send.
    for (int i = 0; i < 4; ++i) {
        const QStringList missing = NotInCp1252(lines[i]);
        if (!missing.isEmpty())
            unreadable(path, QString::fromUtf8("Zeile %1 enthält Zeichen, die nicht im "
                                               "Zeichensatz Windows-1252 stehen: „%2“")
                                 .arg(i + 1)
                                 .arg(missing.join(QString::fromUtf8("“, „"))));
    }
    // Without them the server would be asked for the account of the system's user, or for no
    // catalogue at all.
    if (lines[0].isEmpty())
        unreadable(path, QString::fromUtf8("Zeile 1 (Benutzername) ist leer"));
    if (lines[3].isEmpty())
        unreadable(path, QString::fromUtf8("Zeile 4 (Datenbank) ist leer"));
}

String logon_folder_fault(const String& path)
{
    if (!QFileInfo(NativePath(path)).isDir())
        return String();
    return QString::fromUtf8("An der Stelle der Anmeldedatei \"%1\" steht ein Ordner. Benennen "
                             "Sie den Ordner um oder verschieben Sie ihn, dann die Anmeldedaten "
                             "unter „Datenbank“ eingeben und mit OK speichern.")
        .arg(NativePath(path));
}
