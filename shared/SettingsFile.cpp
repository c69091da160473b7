#include "SettingsFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

QString meterlyConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Meterly");
}

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

std::optional<struct stat> statOf(const QString& path)
{
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

bool writableByOthers(const struct stat& info)
{
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Sets the mode of a file or folder of ours; a symbolic link is left alone, so that the mode of
// whatever it points to never changes through it.
void setModeOfOwn(const QString& path, mode_t mode)
{
    struct stat info {};
    if (::lstat(encoded(path).constData(), &info) != 0 || S_ISLNK(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 07777) == mode)
        return;
    ::fchmodat(AT_FDCWD, encoded(path).constData(), mode, AT_SYMLINK_NOFOLLOW);
}

Expected<void, QString> ensurePrivateFolder(const QString& path)
{
    if (const auto problem = settingsFolderProblem())
        return unexpected(*problem);
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return unexpected(QStringLiteral("its folder cannot be created"));
    setModeOfOwn(path, S_IRWXU);
    return {};
}

// A file of ours that lost its owner's read or write permission (restored from a backup, changed
// by hand) would otherwise be refused for good. Others' bits stay until the next save, so that
// isPrivateSettingsFile() still sees them.
void keepFileReadable(const QString& path)
{
    if (const auto info = statOf(path); info && S_ISREG(info->st_mode))
        setModeOfOwn(path, (info->st_mode & 07777) | S_IRUSR | S_IWUSR);
}

QString settingsPath(const QString& baseName)
{
    return meterlyConfigFolder() + QLatin1Char('/') + baseName + QStringLiteral(".ini");
}

std::optional<QString> fileProblem(const QString& path)
{
    const auto info = statOf(path);
    if (!info)
        return std::nullopt;
    if (info->st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(QDir::toNativeSeparators(path));
    if (info->st_size > kMostSettingsFileBytes)
        return QStringLiteral("%1 is larger than %2 MiB")
            .arg(QDir::toNativeSeparators(path))
            .arg(kMostSettingsFileBytes / (1024 * 1024));
    return std::nullopt;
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

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes `bytes` to a new private file next to `path`, on disk before the call returns. Written
// directly, so that a full disk or a file-size limit is named instead of "Unknown error".
Expected<QString, QString> writeSibling(const QString& path, const QByteArray& bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return unexpected(file.errorString());
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n =
            ::write(file.handle(), bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return unexpected(errnoText(n < 0 ? errno : ENOSPC));
        written += n;
    }
    if (::fsync(file.handle()) != 0)
        return unexpected(errnoText(errno));
    file.setAutoRemove(false);
    return file.fileName();
}

// Scratch copies that a killed save left behind hold e-mail addresses; once no save can still
// be using them, they go.
void removeStaleScratchFiles(const QString& path)
{
    const QFileInfo settings(path);
    const QDir folder = settings.dir();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    const QStringList names = folder.entryList({settings.fileName() + QStringLiteral(".??????")},
                                               QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QFileInfo scratch(folder.filePath(name));
        if (scratch.lastModified() < before && scratch.ownerId() == ::geteuid())
            QFile::remove(scratch.filePath());
    }
}

// QSettings does not say why its write was cut; the usual reasons are plain to see afterwards.
QString cutWriteReason(const QString& draftName)
{
    struct rlimit limit {};
    const qint64 written = QFileInfo(draftName).size();
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        quint64(written) >= limit.rlim_cur)
        return errnoText(EFBIG);
    struct statvfs disk {};
    if (::statvfs(encoded(draftName).constData(), &disk) == 0 &&
        quint64(disk.f_bavail) * disk.f_frsize < quint64(written) + 4096)
        return errnoText(ENOSPC);
    return QStringLiteral("the new content could not be written whole");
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
            return unexpected(cutWriteReason(*draftName));
    }
    if (::rename(QFile::encodeName(*finalName).constData(), QFile::encodeName(path).constData()) !=
        0)
        return unexpected(errnoText(errno));
    scratch.forget(*finalName);
    return {};
}

} // namespace

std::optional<QString> settingsFolderProblem()
{
    const QString folder = meterlyConfigFolder();
    const auto info = statOf(folder);
    if (!info)
        return std::nullopt;
    const QString shown = QDir::toNativeSeparators(folder);
    if (!S_ISDIR(info->st_mode))
        return QStringLiteral("Meterly's settings folder %1 is not a folder. Move it away, or "
                              "set XDG_CONFIG_HOME to a folder that only you own.")
            .arg(shown);
    if (info->st_uid != ::geteuid())
        return QStringLiteral("Meterly's settings folder %1 belongs to another user, so Meterly "
                              "will not use it. Remove it, or set XDG_CONFIG_HOME to a folder "
                              "that only you own.")
            .arg(shown);
    return std::nullopt;
}

bool isPrivateSettingsFile(const QString& baseName)
{
    const auto folder = statOf(meterlyConfigFolder());
    const auto file = statOf(settingsPath(baseName));
    return folder && file && folder->st_uid == ::geteuid() && file->st_uid == ::geteuid() &&
           !writableByOthers(*folder) && !writableByOthers(*file);
}

std::unique_ptr<QSettings> openSettingsFile(const QString& baseName)
{
    if (settingsFolderProblem())
        return nullptr;
    const QString path = settingsPath(baseName);
    if (const auto problem = fileProblem(path)) {
        qWarning("Meterly did not read %s.", qUtf8Printable(*problem));
        return nullptr;
    }
    keepFileReadable(path);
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
    if (const auto folder = ensurePrivateFolder(meterlyConfigFolder()); !folder)
        return failed(folder.error());
    if (const auto problem = fileProblem(path))
        return failed(*problem);
    setModeOfOwn(path, S_IRUSR | S_IWUSR);
    // The lock QSettings itself takes, so other writers of the file wait for this one; but
    // never for long, since a lock that cannot be removed would otherwise hang the caller.
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!lock.tryLock(lockWait)) {
        const int error = errno;
        if (lock.error() == QLockFile::LockFailedError)
            return failed(
                QStringLiteral("%1 stays locked").arg(QDir::toNativeSeparators(lockPath)));
        return failed(QStringLiteral("%1 cannot be created: %2")
                          .arg(QDir::toNativeSeparators(lockPath), errnoText(error)));
    }
    removeStaleScratchFiles(path);
    const auto replaced = replaceWithEdited(path, edit);
    if (!replaced)
        return failed(replaced.error());
    return {};
}
