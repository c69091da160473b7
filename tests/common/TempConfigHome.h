#pragma once
// Points XDG_CONFIG_HOME (and HOME) at fresh temporary folders for the life of the object, so
// settings and store files are real files that no other test sees.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempConfigHome {
public:
    TempConfigHome();
    ~TempConfigHome();

    QString configHome() const;
    QString home() const;
    // <config>/Meterly/<baseName>.ini
    QString settingsPath(const QString& baseName) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfigHome;
    QByteArray m_oldHome;
};
