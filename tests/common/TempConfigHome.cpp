/*
 * Creates config and home folders in a temporary directory and points the environment at them for
 * the object's life.
 */
#include "TempConfigHome.h"

#include <QDir>

TempConfigHome::TempConfigHome()
    : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , m_oldHome(qgetenv("HOME"))
{
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    qputenv("HOME", home().toLocal8Bit());
}

TempConfigHome::~TempConfigHome()
{
    // Runs before the members are destroyed, so the variables stop naming the temporary folders
    // before m_dir deletes them.
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    qputenv("HOME", m_oldHome);
}

QString TempConfigHome::configHome() const
{
    return m_dir.path() + QStringLiteral("/config");
}
QString TempConfigHome::home() const
{
    return m_dir.path() + QStringLiteral("/home");
}

QString TempConfigHome::settingsPath(const QString& baseName) const
{
    return configHome() + QStringLiteral("/Meterly/") + baseName + QStringLiteral(".ini");
}
