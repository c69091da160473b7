#include "SpokenNotice.h"

#include "AccessibleRole.h"

SpokenNotice::SpokenNotice(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spokenNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    setAccessibleRole(this, QAccessible::Notification);
    hide();
}

void SpokenNotice::speak(const QString& text)
{
    setAccessibleName(text);
    // Readers speak a notification as it turns to showing.
    hide();
    show();
}
