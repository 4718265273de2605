#pragma once

#include "Kestrin/controls/ControlView.h"
#include "Kestrin/controls/SharedWidth.h"

#include <QPointer>

namespace kestrin {

// A short value label for a control, in a frame as wide as a width it shares with other labels,
// so that a column of them, or one whose value changes, keeps a steady width. The first time it
// is shown it measures its text and widens the shared width when the text needs more; a shown
// label whose text grows measures again. The shared width is never narrowed.
class MonoWidthControlLabel final : public ControlView
{
    Q_OBJECT
public:
    // `width` is the caller's and may go before the label; the label then keeps its last width.
    MonoWidthControlLabel(QString stringValue, SharedWidth *width,
        Qt::Alignment alignment = Qt::AlignCenter, QWidget *parent = nullptr);

    QString stringValue() const { return m_stringValue; }
    void setStringValue(const QString &stringValue);
    Qt::Alignment alignment() const { return m_alignment; }
    // The frame's width: the shared width as last read.
    double frameWidth() const { return m_frameWidth; }

    // Caption, medium: the font the text is measured and drawn in.
    static QFont font();
    static double measuredWidth(const QString &text);
    static DynamicColor textColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void measure();
    void sharedWidthChanged();

    QString m_stringValue;
    QPointer<SharedWidth> m_width;
    Qt::Alignment m_alignment;
    double m_frameWidth = 0;
    bool m_measured = false;
};

} // namespace kestrin
