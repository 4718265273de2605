#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <vector>

namespace lumaro {

// A row of segments of which exactly one is selected: the selected one sits raised on a
// sunken track. Choosing a segment that is already selected changes nothing.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget *parent = nullptr);

    void addSegment(const QString &text, const QIcon &icon = {});
    int count() const { return int(m_segments.size()); }
    int currentIndex() const { return m_current; }
    // Selects without reporting a user choice; -1 selects nothing.
    void setCurrentIndex(int index);
    QString segmentText(int index) const;
    // Acts as a click on the segment.
    void choose(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user chose another segment.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Segment
    {
        QString text;
        QIcon icon;
    };
    QRectF segmentRect(int index) const;

    std::vector<Segment> m_segments;
    int m_current = -1;
};

} // namespace lumaro
