#pragma once
// The empty state: a waveform badge, `message` (object name "emptyLimitMessage") and the hint
// "OPEN METERLY TO SYNC" ("emptyLimitHint"), centred in all the space it gets. Where that space
// is short the badge goes first, then the message's last lines give way to an ellipsis; nothing
// overlaps.

#include <QWidget>

class QLabel;

class EmptyLimitView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyLimitView(const QString& message, QWidget* parent = nullptr);

    // Room for one line of the message and the hint; the badge and more lines as space allows.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitToHeight(int width, int height);

    QString m_message;
    QWidget* m_badge;
    QLabel* m_messageLabel;
    QLabel* m_hint;
};
