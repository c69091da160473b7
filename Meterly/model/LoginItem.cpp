/*
 * Keeps launch at login as a desktop file in the user's autostart folder, with no state besides
 * that file and the program path. registerItem() replaces the whole file with what entryText()
 * builds, unregisterItem() deletes it, and isEnabled() reads it anew each time. The location is
 * the one AutostartEntry uses, so a change made through either class reaches the same file.
 */
#include "LoginItem.h"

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
    // Quoting comes first and string escaping second, so a quote mark in the path ends up behind
    // two backslashes in the file.
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Has to run before the next three replacements, whose own backslashes must stay single.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    quoted.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    quoted.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return quoted;
}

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

} // namespace

LoginItem::LoginItem(QString executablePath)
    : m_executablePath(std::move(executablePath))
{
}

QString LoginItem::entryPath()
{
    // GenericConfigLocation is the shared config folder without the app's name, which is where
    // sessions look for autostart entries.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/meterly.desktop");
}

// The answer rests on the file being readable and on its two switches; the Exec line is not looked
// at, and a file with neither key counts as on.
bool LoginItem::isEnabled() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inMainGroup = false;
    bool enabled = true;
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
    }
    return enabled;
}

Expected<std::monostate, QString> LoginItem::registerItem() const
{
    const QString path = entryPath();
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    // The new text replaces the old entry only at commit(), so an earlier failure leaves that
    // entry in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText(m_executablePath)) < 0 ||
        !file.commit())
        return unexpected(file.errorString());
    return std::monostate{};
}

Expected<std::monostate, QString> LoginItem::unregisterItem() const
{
    QFile file(entryPath());
    // With no file there is nothing to undo, so unregistering twice succeeds.
    if (file.exists() && !file.remove())
        return unexpected(file.errorString());
    return std::monostate{};
}
