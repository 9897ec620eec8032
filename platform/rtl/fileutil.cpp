/*
 * Converts paths written with backslashes into the machine's form and makes folders and files that
 * only their owner can use. NativePath is applied first in the functions that touch the file
 * system, so both separators work in their arguments.
 */
#include "platform/rtl/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

String NativePath(const String& path)
{
    String out;
    out.reserve(path.size());
    bool lastWasSeparator = false;
    // Each backslash or slash becomes a single '/', and a run of them collapses into one. For
    // example, "C:\\data\\\\x" becomes "C:/data/x".
    for (QChar c : path) {
        const bool separator = c == u'\\' || c == u'/';
        if (separator && lastWasSeparator)
            continue;
        out += separator ? QChar(u'/') : c;
        lastWasSeparator = separator;
    }
    return out;
}

bool FileExists(const String& path)
{
    const QFileInfo info(NativePath(path));
    // A folder of that name does not count.
    return info.exists() && info.isFile();
}

String ExtractFilePath(const String& fileName)
{
    // Either separator counts. The folder is returned with its trailing separator, and the result
    // is empty when the name has no separator at all.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return slash < 0 ? String() : fileName.left(slash + 1);
}

bool ForceDirectories(const String& path)
{
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString target = QDir::cleanPath(QDir(NativePath(path)).absolutePath());
    // The missing folders, the uppermost first.
    QStringList missing;
    // The walk up stops at the first existing folder, or at the root, whose parent is itself.
    for (QString at = target; !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at)
            break;
        at = up;
    }
    for (const QString& folder : missing) {
        // The umask may take bits from the mode given to mkdir; the folder gets exactly the
        // owner's.
        if (QDir().mkdir(folder, owner))
            QFile::setPermissions(folder, owner);
    }
    return QFileInfo(target).isDir();
}

bool MakePrivate(const String& fileName)
{
    const QString file = NativePath(fileName);
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(file)) {
        QFile made(file);
        // Should another process create the file between the check and this open, NewOnly fails;
        // the existing file then has the other accounts' access removed instead.
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly, owner))
            return QFileInfo::exists(file) && MakePrivate(fileName);
        made.close();
        return QFile::setPermissions(file, owner);
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(file);
    // The permissions are changed only where some group or other bit is set; a file with none of
    // them gives true straight away.
    return !(now & others) || QFile::setPermissions(file, now & ~others);
}

String DocumentsFolder()
{
    const String documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}
