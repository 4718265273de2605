#pragma once

#include <QObject>

namespace kestrin {

// A width that several views share and that their owner keeps, for labels that line up. A
// non-finite or negative width counts as 0.
class SharedWidth final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
public:
    explicit SharedWidth(double value = 0, QObject *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    // Widens to `width` when that is wider; never narrows. Whether it wrote.
    bool raiseTo(double width);

signals:
    void changed(double value);

private:
    double m_value;
};

} // namespace kestrin
