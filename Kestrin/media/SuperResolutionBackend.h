#pragma once

#include "Kestrin/foundation/PixelBuffer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace kestrin {

// What a super-resolution model takes: one float tensor [1, C, H, W] of values 0…1, C = 1 (the
// luma of the image) or 3 (red, green, blue). A side without a fixed size takes the image's.
struct SuperResolutionModelInput
{
    int channels = 3;
    std::optional<int> height;
    std::optional<int> width;

    // Sides a model may declare, and the most an image is given on a free side: larger
    // images are scaled down to fit.
    static constexpr int kMaxSide = 2048;

    bool operator==(const SuperResolutionModelInput &) const = default;
};

// Loads a model file and runs it on images. Runs are not safe to make concurrently.
class SuperResolutionBackend
{
public:
    virtual ~SuperResolutionBackend() = default;

    struct LoadResult
    {
        enum class Status { loaded, failed, outsideContract };
        Status status = Status::failed;
        // For `failed`: the reason, to be logged.
        QString error;
    };
    virtual LoadResult load(const QString &path) = 0;

    struct RunResult
    {
        // `failed`: the model could not run; `noResults`: its output is not an image.
        enum class Status { ok, failed, noResults };
        Status status = Status::failed;
        std::optional<PixelBuffer> output;
    };
    // The model's output for the image, at the model's own output size.
    virtual RunResult run(const QImage &image) = 0;
};

// The backend over OpenCV's dnn module, for ONNX model files.
std::unique_ptr<SuperResolutionBackend> makeOpenCvSuperResolutionBackend();

} // namespace kestrin
