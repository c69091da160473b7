#pragma once
// Hears the session-bus requests to reload the timelines of a widget kind. Without a session
// bus it hears nothing, and the widgets still reload on their own schedule.

#include <QObject>

class TimelineReloadListener final : public QObject {
    Q_OBJECT
public:
    explicit TimelineReloadListener(QObject* parent = nullptr);

Q_SIGNALS:
    void reloadRequested(const QString& kind);

private Q_SLOTS:
    void onReloadTimelines(const QString& kind);
};
