#pragma once
// A small label over a periwinkle value ("TODAY" / "12K TOKENS"), left-aligned across the full
// width. The value stays on one line: it shrinks to 0.62 of its size before it is elided.
// Child object names: "metricLabel", "metricValue".

#include <QWidget>

class QLabel;

class UsageSummaryMetric : public QWidget {
    Q_OBJECT
public:
    UsageSummaryMetric(const QString& label, const QString& value, bool compact,
                       QWidget* parent = nullptr);

    void setTexts(const QString& label, const QString& value);

private:
    QLabel* m_label;
    QLabel* m_value;
};
