/*
 * Builds a group of settings rows inside a rounded box. The constructor stacks the optional
 * heading and the box in one column; rows then go in through either addRow(), and both end up in
 * m_rows, the box's own layout. The box and the dividers read the palette each time they paint, so
 * they keep no colours of their own.
 */
#include "FormSection.h"

#include "visuals/Fonts.h"
#include "visuals/Painting.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class SectionBox final : public QWidget {
public:
    explicit SectionBox(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-wide outline, centred on the path, covers whole pixels
        // within the widget: at width 100 the path runs from 0.5 to 99.5.
        const QPainterPath shape =
            continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8);
        painter.fillPath(shape, palette().color(QPalette::Base));
        strokePath(painter, shape, withOpacity(palette().color(QPalette::Mid), 0.6), 1);
    }
};

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), withOpacity(palette().color(QPalette::Mid), 0.45));
    }
};

} // namespace

QWidget* formDivider(QWidget* parent)
{
    return new Divider(parent);
}

FormSection::FormSection(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_box(new SectionBox(this))
    , m_rows(new QVBoxLayout(m_box))
{
    m_rows->setContentsMargins(12, 8, 12, 8);
    m_rows->setSpacing(8);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, this);
        heading->setObjectName(QStringLiteral("sectionHeading"));
        QFont font = bodyFont();
        font.setWeight(QFont::DemiBold);
        heading->setFont(font);
        heading->setContentsMargins(4, 0, 0, 0);
        column->addWidget(heading);
    }
    column->addWidget(m_box);
}

void FormSection::addRow(QWidget* row)
{
    // No divider comes before the first row. The count includes dividers, so it reads 0, 1 and 3
    // as the first three rows arrive.
    if (m_rows->count() > 0)
        m_rows->addWidget(formDivider(m_box));
    row->setParent(m_box);
    m_rows->addWidget(row);
}

QWidget* FormSection::addRow(QLayout* row)
{
    auto* holder = new QWidget(m_box);
    // The box's layout already insets its rows.
    row->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(row);
    addRow(holder);
    return holder;
}
