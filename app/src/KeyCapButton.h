#pragma once

#include "Kestrin/foundation/ImageCatalog.h"

#include <QAbstractButton>

namespace lumaro {

// A 58-point key cap of the magnifier tab: an outline in the foreground colour around a key
// face with the key's picture; the chosen cap is drawn solid, the others faded.
class KeyCapButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 58;
    static constexpr double kOuterRadius = 12;
    static constexpr double kFaceRadius = 6;
    static constexpr double kOutlineOpacitySelected = 1.0;
    static constexpr double kOutlineOpacity = 0.5;
    static constexpr double kImageOpacitySelected = 1.0;
    static constexpr double kImageOpacity = 0.72;

    KeyCapButton(
        const kestrin::CatalogImage &image, const QString &keyName, QWidget *parent = nullptr);

    const QString &keyName() const { return m_keyName; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    double outlineOpacity() const { return m_selected ? kOutlineOpacitySelected : kOutlineOpacity; }
    double imageOpacity() const { return m_selected ? kImageOpacitySelected : kImageOpacity; }

    QSize sizeHint() const override { return QSize(kSize, kSize); }

signals:
    // The pointer left the cap.
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    kestrin::CatalogImage m_image;
    QString m_keyName;
    bool m_selected = false;
};

} // namespace lumaro
