/*
 * Points XDG_CONFIG_HOME and HOME at two folders in a temporary directory while the object lives,
 * then puts the earlier values back.
 */
#include "BenchHome.h"

#include <QDir>

BenchHome::BenchHome()
    : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , m_oldHome(qgetenv("HOME"))
{
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    qputenv("HOME", home().toLocal8Bit());
}

BenchHome::~BenchHome()
{
    // Members are destroyed after this body, so the variables are restored before the temporary
    // directory goes.
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    qputenv("HOME", m_oldHome);
}

QString BenchHome::configHome() const
{
    return m_dir.path() + QStringLiteral("/config");
}

QString BenchHome::home() const
{
    return m_dir.path() + QStringLiteral("/home");
}
