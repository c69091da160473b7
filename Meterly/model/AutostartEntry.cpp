/*
 * Builds, checks and deletes one desktop file in the user's autostart folder; that file is the
 * only record of whether launch at login is on. install() writes the text that entryText() builds
 * around the quoted program path. isEnabled() reads the file back on each call, so edits made by
 * the user or the desktop show up, and it hands the Exec value to execProgram(), which undoes
 * execArgument(). A change to the quoting in one of these two has to be matched in the other.
 */
#include "AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Trays come up a little after the session; giving them time lets the icon find one at once.
constexpr int kAutostartDelaySeconds = 5;

// One Exec argument, quoted by the Desktop Entry rules and then escaped as a string value, so any
// path starts exactly that program.
QString execArgument(const QString& path)
{
    // The path /opt/a$b first becomes "/opt/a\$b", quotes included, and the later doubling of
    // backslashes stores it as "/opt/a\\$b".
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // A single % in an Exec line would be read as the start of a field code such as %f.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Backslashes are doubled before line breaks and tabs are replaced, or the backslash of a
    // fresh \n would be doubled as well.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    quoted.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    quoted.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return quoted;
}

// The entry is written as enabled, so installing over one that GNOME switched off turns it on
// again.
QByteArray entryText(const QString& executablePath)
{
    QString text;
    QTextStream out(&text);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Meterly\n"
        << "Comment=Codex rate limits and usage in the system tray\n"
        << "Exec=" << execArgument(executablePath) << "\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n"
        << "X-GNOME-Autostart-Delay=" << kAutostartDelaySeconds << "\n"
        << "X-LXQt-Need-Tray=true\n";
    return text.toUtf8();
}

// The program an Exec value starts: its first argument, unescaped and unquoted.
QString execProgram(const QString& value)
{
    QString unescaped;
    // The first pass undoes the string escapes, so \\$ becomes \$; a lone backslash at the end is
    // kept.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            unescaped += c;
            continue;
        }
        const QChar next = value.at(++i);
        unescaped += next == u'n'   ? QChar(u'\n')
                     : next == u't' ? QChar(u'\t')
                     : next == u'r' ? QChar(u'\r')
                                    : next;
    }
    // The second pass undoes the quoting: \$ inside quotes gives $, and the first space outside
    // quotes ends the program, so later arguments are dropped.
    QString program;
    bool quoted = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted && c == QLatin1Char('\\') && i + 1 < unescaped.size())
            program += unescaped.at(++i);
        else if (!quoted && c.isSpace())
            break;
        else
            program += c;
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// A login item whose program was removed or moved would start nothing.
bool startsAnExistingProgram(const QString& execValue)
{
    const QString program = execProgram(execValue);
    if (program.isEmpty())
        return false;
    if (!program.contains(QLatin1Char('/')))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo info(program);
    // Directories usually carry the execute bit too, so that bit alone does not make a program.
    return info.isFile() && info.isExecutable();
}

} // namespace

AutostartEntry::AutostartEntry(QString executablePath)
    : m_executablePath(std::move(executablePath))
{
}

QString AutostartEntry::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/meterly.desktop");
}

bool AutostartEntry::isEnabled() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Keys of other groups, such as a desktop action with its own Exec, must not count.
    bool inMainGroup = false;
    // Either key can switch the entry off, and no later line switches it on again.
    bool enabled = true;
    QString exec;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Hidden"))
            enabled = enabled && value != QLatin1String("true");
        else if (key == QLatin1String("X-GNOME-Autostart-enabled"))
            enabled = enabled && value != QLatin1String("false");
        else if (key == QLatin1String("Exec"))
            exec = value;
    }
    return enabled && startsAnExistingProgram(exec);
}

Expected<void, QString> AutostartEntry::install() const
{
    const QString path = entryPath();
    // QSaveFile does not create folders, and a new user may have no autostart folder yet.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText(m_executablePath)) < 0 ||
        !file.commit())
        return unexpected(file.errorString());
    return {};
}

Expected<void, QString> AutostartEntry::remove() const
{
    QFile file(entryPath());
    if (file.exists() && !file.remove())
        return unexpected(file.errorString());
    return {};
}
