#pragma once
// Tells when a Codex CLI writes a session under one CODEX_HOME: every turn creates or appends to
// <home>/sessions/YYYY/MM/DD/rollout-*.jsonl. Meterly's own reads write other files in that
// folder, so only sessions/ and its date folders are watched, and the folder itself only while
// sessions/ does not exist. Linux inotify on the event loop; the files are never opened.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

class SessionWriteWatch : public QObject {
    Q_OBJECT
public:
    // inotify_add_watch(); tests replace it to fail as a full watch table does.
    using AddWatch = std::function<int(int fd, const QByteArray& path, quint32 mask)>;
    static AddWatch systemAddWatch();

    explicit SessionWriteWatch(QString codexHome, AddWatch addWatch = systemAddWatch(),
                               QObject* parent = nullptr);
    ~SessionWriteWatch() override;

    // Starts watching; emits failed() at once when that is not possible.
    void start();

Q_SIGNALS:
    // Files under sessions/ were created or written; once per batch of changes.
    void sessionWritten();
    // Watching has stopped for good, for this reason; emitted at most once.
    void failed(const QString& reason);

private:
    struct Folder {
        QString path;
        // sessions/ is 0; its date folders YYYY/MM/DD are 1 to 3.
        int depth = 0;
    };

    // `reportFiles`: files found in a sessions/ that just appeared count as written.
    void watchHomeOrSessions(bool reportFiles);
    // Watches the folder and its date folders; sets *foundFiles when any holds a file.
    bool watchTree(const QString& path, int depth, bool* foundFiles);
    void onReadable();
    void fail(const QString& reason);

    const QString m_codexHome;
    AddWatch m_addWatch;
    QString m_home;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    int m_homeWatch = -1;
    int m_sessionsWatch = -1;
    QHash<int, Folder> m_folders;
    bool m_failed = false;
};
