#include "SymbolLabel.h"

#include "SymbolView.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>

SymbolLabel::SymbolLabel(Symbol symbol, const QString& text, const QFont& font, const QColor& color,
                         QWidget* parent)
    : QWidget(parent)
    , m_text(styledLabel(text, font, color, this))
{
    m_text->setObjectName(QStringLiteral("symbolLabelText"));
    // Before the wrap: a new size policy would drop the height-for-width the wrap sets, and a
    // wrapped message would get the height of one line.
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_text->setWordWrap(true);

    const QFontMetrics metrics(font);
    // The symbol sits on the first line, as tall as the text's capitals and a little more.
    const int symbolSize = metrics.height() - 1;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(symbol, color, symbolSize, this), 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

QString SymbolLabel::text() const
{
    return m_text->text();
}
