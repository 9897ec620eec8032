/*
 * Offers a registry-style key and value API over an INI file in the user's configuration
 * directory. Key paths are lower-cased with backslashes turned into slashes; a key exists when its
 * marker entry exists, and values are stored as strings prefixed with their type. A key must be
 * opened before values are read or written, and each write is synced at once, so a failure throws
 * naming the value. An unreadable file is renamed aside and the settings start empty.
 */
#include "platform/vcl/registry.h"

#include "platform/rtl/fileutil.h"
#include "platform/vcl/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The marker entry whose presence makes a key exist.
const char* kMarker = "@key";
// The one key whose Local AppData value has a fallback in ReadString.
const char* kShellFolders = "software/microsoft/windows/currentversion/explorer/shell folders";

String normalKey(const String& key)
{
    QStringList parts;
    // Empty parts are dropped: "Software\\Foo\\\\Bar" becomes "software/foo/bar"; an empty key
    // gives the empty root, which always exists.
    for (const QString& part : key.split(u'\\', Qt::SkipEmptyParts))
        parts << part.toLower();
    return parts.join(u'/');
}

// Ini keys: a group per registry key; "/" inside a name would open a group.
String escapeName(const String& name)
{
    String out = name.toLower();
    // Percent first, so escapes made by the next replacements are not escaped again: "a/b" becomes
    // "a%2Fb" and "50%" becomes "50%25".
    out.replace(u'%', QLatin1String("%25"));
    out.replace(u'/', QLatin1String("%2F"));
    out.replace(u'\\', QLatin1String("%5C"));
    return out;
}

// A settings file that cannot be read goes aside under a name of its own, and the user is
// told once; the settings start again from their defaults. False where it could not be moved.
bool setAside(const QString& file)
{
    QString aside = file + QStringLiteral(".unlesbar");
    // Counts up from 2 until a name is free, so earlier set-aside files are kept.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = file + QStringLiteral(".unlesbar%1").arg(n);
    if (!QFile::rename(file, aside))
        return false;
    MessageDlg(QString::fromUtf8("Die Einstellungsdatei \"%1\" konnte nicht gelesen werden. Sie "
                                 "wurde in \"%2\" umbenannt; das Programm beginnt mit den "
                                 "voreingestellten Einstellungen (Fenstergröße, Spaltenbreiten).")
                   .arg(file, aside),
               mtWarning, {mbOK}, 0);
    return true;
}

} // namespace

String TRegistry::FileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantoria/registry.ini");
}

TRegistry::TRegistry()
{
    const QString file = FileName();
    // The file is private before anything is written to it: the settings replace it through
    // a save file, which takes over its permissions.
    ForceDirectories(QFileInfo(file).absolutePath());
    MakePrivate(file);
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    if (settings_->status() != QSettings::NoError) {
        // Releases the unreadable file before it is renamed.
        settings_.reset();
        if (setAside(file))
            MakePrivate(file);
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
}

TRegistry::~TRegistry()
{
    settings_->sync();
    // Leaves the file readable and writable by its owner only.
    QFile::setPermissions(FileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool TRegistry::KeyExists(const String& key)
{
    const String k = normalKey(key);
    return k.isEmpty() || settings_->contains(k + u'/' + QLatin1String(kMarker));
}

bool TRegistry::CreateKey(const String& key)
{
    // Every key on the path comes into being, as in the registry.
    const QStringList parts = normalKey(key).split(u'/', Qt::SkipEmptyParts);
    String path;
    for (const QString& part : parts) {
        // Builds each prefix in turn: "a\\b" gets markers under "a" and "a/b".
        path += (path.isEmpty() ? String() : String(u'/')) + part;
        if (!settings_->contains(path + u'/' + QLatin1String(kMarker)))
            settings_->setValue(path + u'/' + QLatin1String(kMarker), 1);
    }
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
    return true;
}

bool TRegistry::OpenKey(const String& key, bool canCreate)
{
    // Syncs and closes any previous key first, even when this call then fails.
    CloseKey();
    if (!KeyExists(key)) {
        if (!canCreate)
            return false;
        CreateKey(key);
    }
    current_ = normalKey(key);
    open_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    if (open_)
        settings_->sync();
    open_ = false;
    current_.clear();
}

void TRegistry::requireOpen() const
{
    if (!open_)
        throw ERegistryException(QStringLiteral("No key is open"));
}

String TRegistry::valueKey(const String& name) const
{
    return current_ + u'/' + escapeName(name);
}

bool TRegistry::ValueExists(const String& name)
{
    return open_ && settings_->contains(valueKey(name));
}

String TRegistry::ReadString(const String& name)
{
    requireOpen();
    const QVariant v = settings_->value(valueKey(name));
    // A missing value reads as empty text, except Local AppData under the shell folders key, which
    // falls back to the user's data folder, created if needed.
    if (!v.isValid()) {
        if (current_ == QLatin1String(kShellFolders) &&
            name.compare(QLatin1String("Local AppData"), Qt::CaseInsensitive) == 0) {
            const QString folder =
                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            ForceDirectories(folder);
            return folder;
        }
        return String();
    }
    const QString stored = v.toString();
    // A value written as an integer carries another prefix and is refused here.
    if (!stored.startsWith(QLatin1String("sz:")))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return stored.mid(3);
}

int TRegistry::ReadInteger(const String& name)
{
    requireOpen();
    const QString stored = settings_->value(valueKey(name)).toString();
    bool ok = false;
    // "dword:42" reads as 42; a missing value or "dword:x" leaves ok false and throws, unlike
    // ReadString.
    const int value = stored.startsWith(QLatin1String("dword:")) ? stored.mid(6).toInt(&ok) : 0;
    if (!ok)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value;
}

void TRegistry::WriteString(const String& name, const String& value)
{
    requireOpen();
    settings_->setValue(valueKey(name), QStringLiteral("sz:") + value);
    commit(name);
}

void TRegistry::WriteInteger(const String& name, int value)
{
    requireOpen();
    settings_->setValue(valueKey(name), QStringLiteral("dword:") + QString::number(value));
    commit(name);
}

void TRegistry::commit(const String& name)
{
    // Syncing after every write reports a failure at once, with the value's name.
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}
