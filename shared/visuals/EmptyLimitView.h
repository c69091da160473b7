#pragma once
// The empty state: a waveform badge, `message` (object name "emptyLimitMessage") and the hint
// "OPEN METERLY TO SYNC" ("emptyLimitHint"), centred in all the space it gets.

#include <QWidget>

class EmptyLimitView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyLimitView(const QString& message, QWidget* parent = nullptr);
};
