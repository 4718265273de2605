#pragma once

#include <QScrollArea>

class QScrollBar;

namespace kestrin {

// A frameless vertical scroll area that is as high as its content wants to be: a window that
// sizes itself to its content keeps that size wherever the screen holds it, and scrolls only
// once it is given less. Its scroll bar lies over the content's trailing edge, shown only while
// there is something to scroll, so the content keeps its width either way.
class ContentScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit ContentScrollArea(QWidget *content, QWidget *parent = nullptr);

    // The bar over the content's edge; the area's own vertical bar stays hidden.
    QScrollBar *indicator() const { return m_indicator; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeIndicator();

    QScrollBar *m_indicator = nullptr;
};

} // namespace kestrin
