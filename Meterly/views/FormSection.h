#pragma once
// One group of the settings form: an optional heading above a rounded box whose rows are divided
// by hairlines, in the desktop palette's colours.

#include <QWidget>

class QLayout;
class QVBoxLayout;

class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& title, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    // Wraps the layout in a row widget.
    QWidget* addRow(QLayout* row);

private:
    QWidget* m_box;
    QVBoxLayout* m_rows;
};

// A hairline between two rows of a section.
QWidget* formDivider(QWidget* parent);
