#pragma once

#include "Kestrin/displays/ScreenDevice.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QAbstractButton>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace kestrin {

class ScreenDevicesHelperModel;

// A display's name as a plain button: at most two lines, then an ellipsis.
class DisplayNameButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kWidth = 110;
    static constexpr int kMaxLines = 2;

    explicit DisplayNameButton(const QString &name, QWidget *parent = nullptr);
    // The lines the name is drawn in at the button's width.
    QStringList lines() const;
    void setTextOpacity(double opacity);
    double textOpacity() const { return m_opacity; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_opacity = 1;
};

// One row of the display settings list: a check box, the display's name and the placement and
// edge-distance pickers. A display without a setting shows its name alone.
class ScreenDeviceConfigCell final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kDimmedOpacity = 0.7;
    static constexpr int kCardCornerRadius = 7;
    static constexpr double kOutlineRadius = 8;

    ScreenDeviceConfigCell(
        ScreenDevicesHelperModel &model, ScreenDevice device, QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_checkBox; }
    DisplayNameButton *nameButton() const { return m_nameButton; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QComboBox *placementPicker() const { return m_placementPicker; }
    QComboBox *edgeDistancePicker() const { return m_edgeDistancePicker; }
    void setEnvironment(const ViewEnvironment &environment);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void refresh();
    void write(const std::function<void(class ScreenDeviceConfig &)> &change);

    ScreenDevicesHelperModel &m_model;
    ScreenDevice m_device;
    ViewEnvironment m_environment = ViewEnvironment::current();
    QCheckBox *m_checkBox = nullptr;
    DisplayNameButton *m_nameButton = nullptr;
    QLabel *m_nameLabel = nullptr;
    QComboBox *m_placementPicker = nullptr;
    QComboBox *m_edgeDistancePicker = nullptr;
};

} // namespace kestrin
