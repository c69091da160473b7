#pragma once
// One entry of a long list that builds its widget only when asked, and can let it go again.
// Until built, a placeholder of the estimated height holds its place in the list's layout; once
// released, the placeholder keeps the height the widget last had, so the entries around it do
// not move. The built widget sits in the list's layout itself, so a shadow it casts can reach
// into the spacing around it.

#include <QWidget>

#include <functional>

class QBoxLayout;

class LazyRow {
public:
    using Builder = std::function<QWidget*(QWidget* parent)>;

    // Appends the row's placeholder to `column`, whose parent widget the built widget gets.
    LazyRow(QBoxLayout* column, int estimatedHeight, Builder build);
    // Takes the row out of the layout; its widgets are deleted once control returns to the event
    // loop (this may run inside a click on one of them).
    ~LazyRow();

    LazyRow(const LazyRow&) = delete;
    LazyRow& operator=(const LazyRow&) = delete;

    bool isBuilt() const { return m_content != nullptr; }
    QWidget* content() const { return m_content; }
    // The height the row takes in the list: the widget's, else the placeholder's.
    int height() const;

    void build();
    void release();

private:
    QBoxLayout* m_column;
    Builder m_build;
    QWidget* m_placeholder;
    QWidget* m_content = nullptr;
};
