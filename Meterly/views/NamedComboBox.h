#pragma once
// A picker that a screen reader names by its accessible name ("Refresh every") and reads its
// choice as the value. Qt's own picker gives its current choice as the name on Linux.

#include <QComboBox>

class NamedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit NamedComboBox(QWidget* parent = nullptr);
};
