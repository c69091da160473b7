#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

QString meterlyConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Meterly");
}

namespace {

bool ensurePrivateFolder(const QString& path)
{
    QDir dir(path);
    if (!dir.exists() && !QDir().mkpath(path))
        return false;
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFileInfo info(path);
    if (info.isDir() && info.permissions() != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
    return info.isDir();
}

// Gives an existing file of ours read and write permission for the user only. A file that lost
// them (restored from a backup, changed by hand) would otherwise be refused for good.
void keepFilePrivate(const QString& path)
{
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    constexpr auto modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFileInfo info(path);
    if (info.isFile() && (info.permissions() & modeBits) != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
}

QString settingsPath(const QString& baseName)
{
    return meterlyConfigFolder() + QLatin1Char('/') + baseName + QStringLiteral(".ini");
}

using Values = QList<std::pair<QString, QVariant>>;

Values allValues(const QSettings& settings)
{
    Values values;
    for (const QString& key : settings.allKeys())
        values.append({key, settings.value(key)});
    return values;
}

// A value read back from the file is text where an integer or a flag was written.
bool sameStoredValue(const QVariant& written, QVariant read)
{
    if (written.metaType() == read.metaType())
        return written == read;
    return read.convert(written.metaType()) && read == written;
}

bool sameValues(const Values& written, const Values& read)
{
    if (written.size() != read.size())
        return false;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i].first != read[i].first ||
            !sameStoredValue(written[i].second, read[i].second))
            return false;
    }
    return true;
}

// Writes `bytes` to a new private file next to `path`, on disk before the call returns.
Expected<QString, QString> writeSibling(const QString& path, const QByteArray& bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return unexpected(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return unexpected(file.errorString());
    if (::fsync(file.handle()) != 0)
        return unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
    return file.fileName();
}

// Removes the files it names when it goes out of scope.
class ScratchFiles {
public:
    ~ScratchFiles()
    {
        for (const QString& name : std::as_const(m_names))
            QFile::remove(name);
    }
    void add(const QString& name) { m_names.append(name); }
    void forget(const QString& name) { m_names.removeAll(name); }

private:
    QStringList m_names;
};

Expected<QByteArray, QString> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return unexpected(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unexpected(file.errorString());
    return bytes;
}

// A copy of `source`, written and checked beside `path`; `scratch` removes it.
Expected<QString, QString> copyBeside(const QString& path, const QString& source,
                                      ScratchFiles& scratch)
{
    const auto bytes = readWhole(source);
    if (!bytes)
        return unexpected(bytes.error());
    auto name = writeSibling(path, *bytes);
    if (name)
        scratch.add(*name);
    return name;
}

// QSettings writes the edited content, but it can report success for a file that a full disk
// or a file-size limit cut short; so its output is read back, checked against what was meant,
// and written once more by a writer that sees every error before it replaces the real file.
Expected<void, QString> replaceWithEdited(const QString& path, const SettingsEdit& edit)
{
    ScratchFiles scratch;
    const auto draftName = copyBeside(path, path, scratch);
    if (!draftName)
        return unexpected(draftName.error());

    Values meant;
    {
        // A damaged file gives what can be read of it, and is replaced by a whole one. Whether
        // the write worked, the check below tells: the status may still speak of the damage.
        QSettings draft(*draftName, QSettings::IniFormat);
        edit(draft);
        draft.sync();
        meant = allValues(draft);
    }
    const auto finalName = copyBeside(path, *draftName, scratch);
    if (!finalName)
        return unexpected(finalName.error());
    {
        // A name QSettings has never seen, so it parses the bytes instead of trusting its cache.
        const QSettings check(*finalName, QSettings::IniFormat);
        if (check.status() != QSettings::NoError || !sameValues(meant, allValues(check)))
            return unexpected(QStringLiteral("the new content could not be written whole"));
    }
    if (::rename(QFile::encodeName(*finalName).constData(), QFile::encodeName(path).constData()) !=
        0)
        return unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    scratch.forget(*finalName);
    return {};
}

} // namespace

std::unique_ptr<QSettings> openSettingsFile(const QString& baseName)
{
    if (!ensurePrivateFolder(meterlyConfigFolder()))
        return nullptr;
    const QString path = settingsPath(baseName);
    keepFilePrivate(path);
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError)
        return nullptr;
    return settings;
}

Expected<void, QString> saveSettingsFile(const QString& baseName, const SettingsEdit& edit,
                                         std::chrono::milliseconds lockWait)
{
    const QString path = settingsPath(baseName);
    const auto failed = [&](const QString& reason) {
        return unexpected(
            QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (!ensurePrivateFolder(meterlyConfigFolder()))
        return failed(QStringLiteral("its folder cannot be created"));
    keepFilePrivate(path);
    // The lock QSettings itself takes, so other writers of the file wait for this one; but
    // never for long, since a lock that cannot be removed would otherwise hang the caller.
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!lock.tryLock(lockWait))
        return failed(QStringLiteral("%1 stays locked").arg(QDir::toNativeSeparators(lockPath)));
    const auto replaced = replaceWithEdited(path, edit);
    if (!replaced)
        return failed(replaced.error());
    return {};
}
