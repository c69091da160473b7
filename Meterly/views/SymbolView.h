#pragma once
// One symbol (SymbolIcon.h) drawn in a tint, `size` square.

#include <QColor>
#include <QWidget>

class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& systemName, const QColor& tint, int size, QWidget* parent = nullptr);

    const QString& systemName() const { return m_systemName; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemName;
    QColor m_tint;
};
