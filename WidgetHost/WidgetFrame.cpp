/*
 * Stacks a widget's background and the view of its current entry at a fixed size. The constructor
 * makes the background once; showEntry() then swaps the view and connects the new view's buttons,
 * whose clicks leave as intentRequested(). The frame runs no intent itself.
 */
#include "WidgetFrame.h"

#include "RoundedCornersEffect.h"

#include <QAbstractButton>

QSize WidgetFrame::familySize(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::Small:
        return {170, 170};
    case WidgetFamily::Medium:
        return {364, 170};
    case WidgetFamily::Large:
        return {364, 382};
    }
    return {170, 170};
}

WidgetFrame::WidgetFrame(const DesktopWidget& widget, WidgetFamily family, QWidget* parent)
    : QWidget(parent)
    , m_widget(widget)
    , m_family(family)
    , m_background(widget.createContainerBackground(this))
{
    setFixedSize(familySize(family));
    // Only the background reaches the corners: the view's content stays inside the margins.
    m_background->setGraphicsEffect(new RoundedCornersEffect(kCornerRadius, m_background));
    m_background->setGeometry(rect());
}

void WidgetFrame::showEntry(const WidgetEntry& entry)
{
    if (m_view) {
        // It may be in the middle of delivering an event.
        m_view->hide();
        m_view->deleteLater();
    }
    // Created after the background, the view is a later sibling and so stacks above it.
    m_view = m_widget.createView(entry, m_family, this);
    m_view->setGeometry(rect());
    // Leaves a large widget 364 - 32 by 382 - 32, so 332 by 350, for content.
    m_view->setContentsMargins(kContentMargin, kContentMargin, kContentMargin, kContentMargin);
    m_view->show();
    bindIntentButtons();
}

void WidgetFrame::bindIntentButtons()
{
    for (QAbstractButton* button : m_view->findChildren<QAbstractButton*>()) {
        // An ordinary button lacks the property, which then reads as an empty string.
        const QString identifier = button->property(kWidgetIntentProperty).toString();
        if (identifier.isEmpty())
            continue;
        connect(button, &QAbstractButton::clicked, this,
                [this, identifier] { Q_EMIT intentRequested(identifier); });
    }
}
