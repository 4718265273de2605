#pragma once

#include "Kestrin/media/SuperResolutionBackend.h"

#include <QByteArray>

#include <limits>
#include <memory>
#include <optional>

namespace kestrin {

// ONNX models run by OpenCV's dnn module on the CPU. The library's headers stay in the source
// file: nothing that includes this one pays for them.
class OpenCvSuperResolutionBackend final : public SuperResolutionBackend
{
public:
    // probeProgram: the program that tries each model in a child process before it is
    // imported here (ModelProbe); nothing imports without that trial (the probe itself does).
    explicit OpenCvSuperResolutionBackend(std::optional<QString> probeProgram);
    ~OpenCvSuperResolutionBackend() override;

    // A missing or non-regular file fails with our own sentence; the importer's failures with
    // its error text.
    LoadResult load(const QString &path) override;
    // The same from the file's bytes.
    LoadResult loadBytes(const QByteArray &modelBytes);

    // What is refused before the importer sees a file: bytes that are no model for the format's
    // reader and checker, weights that do not hold their shape, a convolution group below 1.
    // The reason, or nothing for a file the importer may be given.
    static std::optional<QString> check(const QByteArray &modelBytes);
    RunResult run(const QImage &image) override;

    // The loaded model's input; nothing before a model is loaded.
    std::optional<SuperResolutionModelInput> input() const;

    // The declared input of a model that fits the contract: exactly one graph input that is not
    // also an initializer, a float tensor [1, C, H, W] with C = 1 or 3 and sides fixed to
    // 1…kMaxSide or free, and exactly one graph output. Nothing for bytes that are no model or
    // a model outside the contract.
    static std::optional<SuperResolutionModelInput> declaredInput(const QByteArray &modelBytes);
    // The size the image is given to the model at: a fixed side as declared, free sides the
    // image's, scaled down together to fit kMaxSide.
    static QSize inputSize(const SuperResolutionModelInput &input, QSize imageSize);

    static constexpr qint64 kMaxModelBytes = std::numeric_limits<int>::max();

private:
    LoadResult importChecked(const QByteArray &modelBytes);

    std::optional<QString> m_probeProgram;
    struct Model;
    std::unique_ptr<Model> m_model;
};

} // namespace kestrin
