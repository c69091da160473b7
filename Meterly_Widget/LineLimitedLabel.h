#pragma once
// A plain-text label that wraps to at most `maxLines` lines at the width it gets; the last line
// ends in an ellipsis when the text needs more. text() is what it shows, lines broken by '\n'.

#include <QLabel>

class LineLimitedLabel final : public QLabel {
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
