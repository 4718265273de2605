#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QColorDialog;

namespace kestrin {

// A colour swatch that edits its colour in the one colour panel all wells share. The panel is
// not modal: it follows whichever well opened it last, and each activation sets whether it offers
// opacity for that well; where it does not, the alpha of a picked colour is dropped.
class CustomColorWell : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kDisabledOpacity = 0.6;

    explicit CustomColorWell(const QString &title, QWidget *parent = nullptr);
    ~CustomColorWell() override;

    QColor color() const { return m_color; }
    // Shows `color`; an attached panel follows without writing back.
    void setColor(const QColor &color);
    // Whether the panel offers opacity for this well.
    void setSupportsOpacity(bool supports) { m_supportsOpacity = supports; }
    bool supportsOpacity() const { return m_supportsOpacity; }
    // Called with each colour the user picks, before colorChanged.
    void setWriter(std::function<void(const QColor &)> writer) { m_writer = std::move(writer); }
    // 1.0, or 0.6 while disabled.
    double drawnOpacity() const { return isEnabled() ? 1.0 : kDisabledOpacity; }

    // Opens the shared panel for this well (nothing while disabled).
    void activate();
    bool isActive() const;

    // The one panel, created on first use.
    static QColorDialog &sharedPanel();

    QSize sizeHint() const override { return QSize(46, 26); }

signals:
    // Each new colour of the well: picked in the panel or set by its owner.
    void colorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void deactivate();

    QString m_title;
    QColor m_color = Qt::white;
    bool m_supportsOpacity = false;
    std::function<void(const QColor &)> m_writer;
};

} // namespace kestrin
