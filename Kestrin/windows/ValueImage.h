#pragma once

#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/windows/ViewEnvironment.h"
#include "platform/Bundle.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace platform {
class Scheduler;
}

namespace kestrin {

// A 16 × 16 icon that follows a slider: a symbol, or the key frame matching the slider's
// position when key frames are given (never with reduce motion). Each update runs one
// main-queue turn after what caused it and reads the slider value current then.
class ValueImage final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSide = 16;

    // `keyFrameBundle` holds the key-frame pictures ("Images/<name>.svg" or ".png"); the
    // library's bundle when none is given. An absent slider value reads 0, an absent range 0...1.
    ValueImage(QString systemImage, std::function<double()> sliderValue,
        std::optional<std::pair<double, double>> sliderRange,
        std::optional<QStringList> keyFrameNames, platform::Scheduler &scheduler,
        std::optional<platform::Bundle> keyFrameBundle = std::nullopt, QWidget *parent = nullptr);

    // The key frame for a value: round((n − 1) / upper × value), halves away from zero, clamped
    // to the list. Empty for no key frames or a quotient that is not a finite number.
    static std::optional<int> keyFrameIndex(int keyFrameCount, double upperBound, double value);

    // The owner reports a change of the slider value; the image follows a turn later.
    void sliderValueChanged();
    void setEnvironment(const ViewEnvironment &environment);

    // What is shown now: the symbol's name or the key frame's.
    const CatalogImage &image() const { return m_image; }

    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleUpdate();
    void updateImage();

    QString m_systemImage;
    std::function<double()> m_sliderValue;
    std::pair<double, double> m_sliderRange;
    std::optional<QStringList> m_keyFrameNames;
    platform::Scheduler &m_scheduler;
    std::optional<platform::Bundle> m_bundle;
    ViewEnvironment m_environment = ViewEnvironment::current();
    CatalogImage m_image;
};

} // namespace kestrin
