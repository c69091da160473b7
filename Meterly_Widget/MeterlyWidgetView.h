#pragma once
// The view of one widget entry: the waiting state without accounts, otherwise the layout of the
// widget's family and of how many accounts have limits.

#include "LimitEntry.h"
#include "shared/Instant.h"

#include <QWidget>

#include <optional>

class MeterlyWidgetView final : public QWidget {
    Q_OBJECT
public:
    // `previewFamily`, when given, replaces the family the host reports.
    MeterlyWidgetView(WidgetFamily family, const LimitEntry& entry,
                      std::optional<WidgetFamily> previewFamily, const Clock& clock,
                      QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
};
