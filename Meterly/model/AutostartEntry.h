#pragma once
// Launch at login as an XDG autostart entry, $XDG_CONFIG_HOME/autostart/meterly.desktop. Only an
// entry that the session would start counts as on.

#include "shared/Expected.h"

#include <QString>

class AutostartEntry {
public:
    // `executablePath` is the absolute path the entry starts.
    explicit AutostartEntry(QString executablePath);

    static QString entryPath();

    // The entry exists, neither hides itself nor is switched off for GNOME, and the program it
    // starts is still there.
    bool isEnabled() const;
    // Writes the entry whole under a temporary name and renames it into place.
    Expected<void, QString> install() const;
    // Removes the entry; succeeds when there is none.
    Expected<void, QString> remove() const;

private:
    QString m_executablePath;
};
