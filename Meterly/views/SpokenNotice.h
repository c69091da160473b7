#pragma once
// A result a screen reader speaks when it comes, where no focused control carries it: an element
// with the notification role that appears with the text, which readers speak as it shows (Qt 6.4
// has no announcement of its own). It takes no room and draws nothing.

#include <QWidget>

class SpokenNotice : public QWidget {
    Q_OBJECT
public:
    explicit SpokenNotice(QWidget* parent);

    // Shown now, or with the parent when the parent is not shown yet.
    void speak(const QString& text);
};
