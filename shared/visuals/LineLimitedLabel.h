#pragma once
// A plain-text label that wraps to at most `maxLines` lines at the width it gets; the last line
// ends in an ellipsis when the text needs more. text() is what it shows, lines broken by '\n'.
// Only as much of the text as the lines could ever hold is laid out, so a long error costs no
// more than a short one.

#include <QLabel>

class LineLimitedLabel : public QLabel {
    Q_OBJECT
public:
    LineLimitedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString linesFor(int width) const;

    QString m_fullText;
    int m_maxLines;
};
