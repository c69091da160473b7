#pragma once
// The empty state: a waveform badge, `message` (object name "emptyLimitMessage") and, where one
// is given, a short `hint` below it ("emptyLimitHint"), centred in all the space it gets. Where
// that space is short the badge goes first, then the message's last lines give way to an
// ellipsis; nothing overlaps.

#include <QWidget>

#include <optional>

class QLabel;

class EmptyLimitView : public QWidget {
    Q_OBJECT
public:
    // The hint where the remedy is opening the app, which then reads.
    static inline const QString kOpenAppHint = QStringLiteral("OPEN METERLY TO SYNC");

    explicit EmptyLimitView(const QString& message, std::optional<QString> hint = std::nullopt,
                            QWidget* parent = nullptr);

    // Room for one line of the message and the hint; the badge and more lines as space allows.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitToHeight(int width, int height);
    int hintHeight() const;

    QString m_message;
    QWidget* m_badge;
    QLabel* m_messageLabel;
    QLabel* m_hint;
};
