/*
 * Swaps a list entry between a fixed-height placeholder and a built widget at the same layout
 * position. build() and release() do nothing when already in the wanted state; they and the
 * destructor use m_column, so the layout must outlive the row.
 */
#include "LazyRow.h"

#include <QBoxLayout>

namespace {

void swapInLayout(QBoxLayout* column, QWidget* out, QWidget* in)
{
    const int index = column->indexOf(out);
    // Inserted before `out` is removed, so the index just found still holds.
    column->insertWidget(index, in);
    column->removeWidget(out);
    out->hide();
}

} // namespace

LazyRow::LazyRow(QBoxLayout* column, int estimatedHeight, Builder build)
    : m_column(column)
    , m_build(std::move(build))
    , m_placeholder(new QWidget(column->parentWidget()))
{
    m_placeholder->setFixedHeight(estimatedHeight);
    m_column->addWidget(m_placeholder);
}

LazyRow::~LazyRow()
{
    for (QWidget* widget : {m_placeholder, m_content}) {
        if (!widget)
            continue;
        m_column->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
}

int LazyRow::height() const
{
    if (!m_content)
        return m_placeholder->minimumHeight();
    const int width = m_content->width();
    return m_content->hasHeightForWidth() && width > 0 ? m_content->heightForWidth(width)
                                                       : m_content->sizeHint().height();
}

void LazyRow::build()
{
    if (m_content)
        return;
    m_content = m_build(m_column->parentWidget());
    swapInLayout(m_column, m_placeholder, m_content);
    // Under a hidden parent the widget is left to appear together with it.
    if (m_column->parentWidget()->isVisible())
        m_content->show();
}

void LazyRow::release()
{
    if (!m_content)
        return;
    // Measured before m_content is cleared, since height() then answers from the placeholder.
    m_placeholder->setFixedHeight(height());
    swapInLayout(m_column, m_content, m_placeholder);
    // The swap in build() hid it explicitly, so it needs an explicit show().
    m_placeholder->show();
    m_content->deleteLater();
    m_content = nullptr;
}
