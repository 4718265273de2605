#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;
class QTextLayout;

namespace kestrin {

// A headline in bold followed by its description in a quieter colour, as one wrapped plain
// text of at most `maxLines` lines; the last line shown ends in an ellipsis when text is cut.
class ClaimTextView final : public QWidget
{
    Q_OBJECT
public:
    ClaimTextView(QString claim, QString text, QColor claimColor, QColor textColor, int maxLines,
        QWidget *parent = nullptr);

    void setColors(const QColor &claimColor, const QColor &textColor);

    QString fullText() const { return m_claim + QLatin1Char(' ') + m_text; }
    // Lines the full text needs at `width`, and how many are shown.
    int lineCount(int width) const;
    int shownLineCount(int width) const { return std::min(lineCount(width), m_maxLines); }
    bool isTruncated(int width) const { return lineCount(width) > m_maxLines; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void prepare(QTextLayout &layout, const QString &text, int claimLength) const;
    int layOut(QTextLayout &layout, int width) const;
    void draw(QPainter &painter) const;

    QString m_claim;
    QString m_text;
    QColor m_claimColor;
    QColor m_textColor;
    int m_maxLines;
    QPixmap m_picture;
};

} // namespace kestrin
