#pragma once

#include <QString>
#include <QWidget>

namespace kestrin {

// One line of plain text that ends in "…" when it does not fit. Text from outside (a server's
// version string) is never read as markup here, and a long one cannot push the layout apart.
class ElidingLabel final : public QWidget
{
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // What is drawn at the current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
};

} // namespace kestrin
