#include "Kestrin/media/dnn/OpenCvSuperResolutionBackend.h"

#include "Kestrin/media/dnn/ModelProbe.h"

#include <QFile>
#include <QFileInfo>

#include <onnx/checker.h>
#include <onnx/onnx_pb.h>
#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

namespace kestrin {

struct OpenCvSuperResolutionBackend::Model
{
    cv::dnn::Net net;
    SuperResolutionModelInput input;
};

namespace {

// Whether a weight's stored values match the element count its shape gives. External data is
// refused: a model comes as one file.
constexpr int kMaxWeightSides = 8;

bool holdsItsShape(const onnx::TensorProto &tensor, bool mayBeEmpty)
{
    if (tensor.data_location() == onnx::TensorProto_DataLocation_EXTERNAL)
        return false;
    // The importer divides by the sides of a weight and gives a matrix at most a few of them:
    // an empty side or a long list of sides is no weight of any model it runs. The one
    // exception is an empty list of values where an operator takes "none" that way.
    if (tensor.dims_size() > kMaxWeightSides)
        return false;
    if (mayBeEmpty && tensor.dims_size() == 1 && tensor.dims(0) == 0)
        return !tensor.has_raw_data() || tensor.raw_data().empty();
    std::uint64_t count = 1;
    for (const auto dim : tensor.dims()) {
        if (dim == 0)
            return false;
        if (dim < 0
            || (dim > 0 && count > std::numeric_limits<std::uint64_t>::max() / std::uint64_t(dim)))
            return false;
        count *= std::uint64_t(dim);
    }
    std::uint64_t size = 0;
    switch (tensor.data_type()) {
    case onnx::TensorProto_DataType_FLOAT:
    case onnx::TensorProto_DataType_INT32:
    case onnx::TensorProto_DataType_UINT32:
        size = 4;
        break;
    case onnx::TensorProto_DataType_DOUBLE:
    case onnx::TensorProto_DataType_INT64:
    case onnx::TensorProto_DataType_UINT64:
        size = 8;
        break;
    case onnx::TensorProto_DataType_INT8:
    case onnx::TensorProto_DataType_UINT8:
    case onnx::TensorProto_DataType_BOOL:
        size = 1;
        break;
    case onnx::TensorProto_DataType_INT16:
    case onnx::TensorProto_DataType_UINT16:
    case onnx::TensorProto_DataType_FLOAT16:
    case onnx::TensorProto_DataType_BFLOAT16:
        size = 2;
        break;
    default:
        return false;
    }
    if (tensor.has_raw_data())
        return count <= std::numeric_limits<std::uint64_t>::max() / size
            && tensor.raw_data().size() == count * size;
    switch (tensor.data_type()) {
    case onnx::TensorProto_DataType_FLOAT:
        return std::uint64_t(tensor.float_data_size()) == count;
    case onnx::TensorProto_DataType_DOUBLE:
        return std::uint64_t(tensor.double_data_size()) == count;
    case onnx::TensorProto_DataType_INT64:
        return std::uint64_t(tensor.int64_data_size()) == count;
    case onnx::TensorProto_DataType_UINT32:
    case onnx::TensorProto_DataType_UINT64:
        return std::uint64_t(tensor.uint64_data_size()) == count;
    default: // the small integer kinds and half floats are stored in int32_data
        return std::uint64_t(tensor.int32_data_size()) == count;
    }
}

bool isStandard(const onnx::NodeProto &node)
{
    return node.domain().empty() || node.domain() == "ai.onnx";
}

// Names that only feed inputs an operator accepts empty: Resize's roi and scales (an exporter
// writes "none" as an empty list).
std::set<std::string> optionalEmptyInputs(const onnx::GraphProto &graph)
{
    std::set<std::string> allowed, refused;
    for (const onnx::NodeProto &node : graph.node()) {
        for (int i = 0; i < node.input_size(); ++i) {
            const bool optional
                = isStandard(node) && node.op_type() == "Resize" && (i == 1 || i == 2);
            (optional ? allowed : refused).insert(node.input(i));
        }
    }
    for (const auto &name : refused)
        allowed.erase(name);
    return allowed;
}

// The importer divides by a convolution's group: it must be at least 1.
std::optional<QString> badAttribute(const onnx::GraphProto &graph)
{
    for (const onnx::NodeProto &node : graph.node()) {
        if (!isStandard(node) || (node.op_type() != "Conv" && node.op_type() != "ConvTranspose"))
            continue;
        for (const onnx::AttributeProto &attribute : node.attribute()) {
            if (attribute.name() == "group" && attribute.i() < 1)
                return QStringLiteral("The node '%1' has a group below 1.")
                    .arg(
                        QString::fromStdString(node.name().empty() ? node.op_type() : node.name()));
        }
    }
    return std::nullopt;
}

using LoadStatus = SuperResolutionBackend::LoadResult::Status;
using RunStatus = SuperResolutionBackend::RunResult::Status;

SuperResolutionBackend::LoadResult failed(const QString &error)
{
    return {LoadStatus::failed, error};
}

// A side of the declared shape: a fixed length, or nothing for a free one. False for a side
// the contract does not allow.
bool readSide(const onnx::TensorShapeProto_Dimension &dim, std::optional<int> &side)
{
    if (!dim.has_dim_value()) {
        side.reset();
        return true;
    }
    const auto value = dim.dim_value();
    if (value < 1 || value > SuperResolutionModelInput::kMaxSide)
        return false;
    side = int(value);
    return true;
}

} // namespace

OpenCvSuperResolutionBackend::OpenCvSuperResolutionBackend(std::optional<QString> probeProgram)
    : m_probeProgram(std::move(probeProgram))
{
    // Failures reach the caller as results; the library's own log lines would only repeat them
    // on standard error.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
}

OpenCvSuperResolutionBackend::~OpenCvSuperResolutionBackend() = default;

std::optional<SuperResolutionModelInput> OpenCvSuperResolutionBackend::input() const
{
    if (!m_model)
        return std::nullopt;
    return m_model->input;
}

std::optional<SuperResolutionModelInput> OpenCvSuperResolutionBackend::declaredInput(
    const QByteArray &modelBytes)
{
    onnx::ModelProto model;
    if (modelBytes.size() > kMaxModelBytes
        || !model.ParseFromArray(modelBytes.constData(), int(modelBytes.size())))
        return std::nullopt;
    const onnx::GraphProto &graph = model.graph();
    if (graph.output_size() != 1)
        return std::nullopt;
    // Weights may be listed among the inputs as well; those are not fed.
    std::set<std::string> initializers;
    for (const auto &initializer : graph.initializer())
        initializers.insert(initializer.name());
    const onnx::ValueInfoProto *fed = nullptr;
    for (const auto &value : graph.input()) {
        if (initializers.count(value.name()))
            continue;
        if (fed)
            return std::nullopt;
        fed = &value;
    }
    if (!fed || !fed->type().has_tensor_type())
        return std::nullopt;
    const auto &tensor = fed->type().tensor_type();
    if (tensor.elem_type() != onnx::TensorProto_DataType_FLOAT || !tensor.has_shape()
        || tensor.shape().dim_size() != 4)
        return std::nullopt;
    const auto &shape = tensor.shape();
    if (shape.dim(0).has_dim_value() && shape.dim(0).dim_value() != 1)
        return std::nullopt;
    if (!shape.dim(1).has_dim_value())
        return std::nullopt;
    SuperResolutionModelInput input;
    const auto channels = shape.dim(1).dim_value();
    if (channels != 1 && channels != 3)
        return std::nullopt;
    input.channels = int(channels);
    if (!readSide(shape.dim(2), input.height) || !readSide(shape.dim(3), input.width))
        return std::nullopt;
    return input;
}

QSize OpenCvSuperResolutionBackend::inputSize(
    const SuperResolutionModelInput &input, QSize imageSize)
{
    const int imageWidth = std::max(1, imageSize.width());
    const int imageHeight = std::max(1, imageSize.height());
    double scale = 1;
    const double maxSide = SuperResolutionModelInput::kMaxSide;
    if (!input.width)
        scale = std::min(scale, maxSide / imageWidth);
    if (!input.height)
        scale = std::min(scale, maxSide / imageHeight);
    const auto freeSide = [scale](int side) {
        return std::clamp(int(std::lround(side * scale)), 1, SuperResolutionModelInput::kMaxSide);
    };
    return QSize(
        input.width.value_or(freeSide(imageWidth)), input.height.value_or(freeSide(imageHeight)));
}

SuperResolutionBackend::LoadResult OpenCvSuperResolutionBackend::load(const QString &path)
{
    m_model.reset();
    const QFileInfo info(path);
    if (!info.isFile())
        return failed(QStringLiteral("There is no model file at the model path."));
    if (info.size() > kMaxModelBytes)
        return failed(QStringLiteral("The model file is too large."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("The model file could not be read."));
    return loadBytes(file.readAll());
}

std::optional<QString> OpenCvSuperResolutionBackend::check(const QByteArray &modelBytes)
{
    // OpenCV's importer trusts the file: bytes its own reader takes but the format's does not, a
    // node that reads a value nothing defines, or a weight shorter than its shape crash it. The
    // format's reader and checker refuse such a file first.
    onnx::ModelProto parsed;
    if (modelBytes.size() > kMaxModelBytes
        || !parsed.ParseFromArray(modelBytes.constData(), int(modelBytes.size())))
        return QStringLiteral("The model file is not an ONNX model.");
    // The checker refuses versions newer than it knows, which the importer runs: it checks the
    // model as of its own newest version.
    if (parsed.ir_version() > onnx::IR_VERSION)
        parsed.set_ir_version(onnx::IR_VERSION);
    try {
        onnx::checker::check_model(parsed);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    const std::set<std::string> mayBeEmpty = optionalEmptyInputs(parsed.graph());
    for (const onnx::TensorProto &weight : parsed.graph().initializer()) {
        if (!holdsItsShape(weight, mayBeEmpty.count(weight.name()) > 0))
            return QStringLiteral("The weight '%1' does not hold as many values as its shape says.")
                .arg(QString::fromStdString(weight.name()));
    }
    return badAttribute(parsed.graph());
}

SuperResolutionBackend::LoadResult OpenCvSuperResolutionBackend::loadBytes(
    const QByteArray &modelBytes)
{
    m_model.reset();
    if (const auto error = check(modelBytes))
        return failed(*error);
    // What the checks cannot foresee (the importer has many ways to fail hard) is tried in a
    // child process first: only a model the child survived is imported here.
    if (m_probeProgram) {
        const LoadResult tried = ModelProbe::tryModel(*m_probeProgram, modelBytes);
        if (tried.status != LoadStatus::loaded)
            return tried;
    }
    return importChecked(modelBytes);
}

SuperResolutionBackend::LoadResult OpenCvSuperResolutionBackend::importChecked(
    const QByteArray &modelBytes)
{
    cv::dnn::Net net;
    try {
        net = cv::dnn::readNetFromONNX(modelBytes.constData(), size_t(modelBytes.size()));
    } catch (const cv::Exception &e) {
        return failed(QString::fromStdString(e.err));
    } catch (const std::exception &e) {
        return failed(QString::fromUtf8(e.what()));
    }
    if (net.empty())
        return failed(QStringLiteral("The model has no layers."));
    const auto input = declaredInput(modelBytes);
    if (!input)
        return {LoadStatus::outsideContract, {}};
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    m_model = std::make_unique<Model>(Model {net, *input});
    return {LoadStatus::loaded, {}};
}

SuperResolutionBackend::RunResult OpenCvSuperResolutionBackend::run(const QImage &image)
{
    if (!m_model || image.isNull())
        return {RunStatus::failed, std::nullopt};
    const SuperResolutionModelInput &declared = m_model->input;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return {RunStatus::failed, std::nullopt};
    try {
        const cv::Mat source(rgba.height(), rgba.width(), CV_8UC4,
            const_cast<uchar *>(rgba.constBits()), size_t(rgba.bytesPerLine()));
        const QSize size = inputSize(declared, rgba.size());
        cv::Mat resized;
        if (size == rgba.size()) {
            resized = source;
        } else {
            const bool shrinking
                = size.width() * qint64(size.height()) < rgba.width() * qint64(rgba.height());
            cv::resize(source, resized, cv::Size(size.width(), size.height()), 0, 0,
                shrinking ? cv::INTER_AREA : cv::INTER_CUBIC);
        }
        cv::Mat pixels;
        resized.convertTo(pixels, CV_32F, 1.0 / 255.0);
        std::vector<cv::Mat> planes;
        cv::split(pixels, planes);
        cv::Mat rgb;
        cv::merge(std::vector<cv::Mat> {planes[0], planes[1], planes[2]}, rgb);

        // Luma models see Y of YCrCb; the chroma travels beside the model, scaled bicubically.
        std::vector<cv::Mat> ycrcb;
        cv::Mat blob;
        if (declared.channels == 1) {
            cv::Mat converted;
            cv::cvtColor(rgb, converted, cv::COLOR_RGB2YCrCb);
            cv::split(converted, ycrcb);
            blob = cv::dnn::blobFromImage(ycrcb[0]);
        } else {
            blob = cv::dnn::blobFromImage(rgb);
        }
        m_model->net.setInput(blob);
        const cv::Mat out = m_model->net.forward();

        if (out.dims != 4 || out.type() != CV_32F || out.size[0] != 1
            || out.size[1] != declared.channels || out.size[2] < 1 || out.size[3] < 1)
            return {RunStatus::noResults, std::nullopt};
        const int height = out.size[2];
        const int width = out.size[3];
        if (qint64(width) * height > PixelBuffer::kMaxByteCount / 4)
            return {RunStatus::noResults, std::nullopt};
        const cv::Size outSize(width, height);
        const auto plane = [&](int channel) {
            return cv::Mat(height, width, CV_32F, const_cast<float *>(out.ptr<float>(0, channel)));
        };

        cv::Mat rgbOut;
        if (declared.channels == 1) {
            cv::Mat cr, cb;
            cv::resize(ycrcb[1], cr, outSize, 0, 0, cv::INTER_CUBIC);
            cv::resize(ycrcb[2], cb, outSize, 0, 0, cv::INTER_CUBIC);
            cv::Mat merged;
            cv::merge(std::vector<cv::Mat> {plane(0), cr, cb}, merged);
            cv::cvtColor(merged, rgbOut, cv::COLOR_YCrCb2RGB);
        } else {
            cv::merge(std::vector<cv::Mat> {plane(0), plane(1), plane(2)}, rgbOut);
        }
        cv::Mat alpha;
        cv::resize(planes[3], alpha, outSize, 0, 0, cv::INTER_CUBIC);
        std::vector<cv::Mat> outPlanes;
        cv::split(rgbOut, outPlanes);
        outPlanes.push_back(alpha);
        cv::Mat merged;
        cv::merge(outPlanes, merged);
        cv::Mat bytes8;
        merged.convertTo(bytes8, CV_8U, 255.0);

        QByteArray bytes(qsizetype(width) * height * 4, Qt::Uninitialized);
        for (int y = 0; y < height; ++y)
            std::memcpy(bytes.data() + qsizetype(y) * width * 4, bytes8.ptr(y), size_t(width) * 4);
        auto buffer = PixelBuffer::withBytes(
            width, height, qsizetype(width) * 4, std::uint32_t(PixelFormat::rgba32), bytes);
        if (!buffer)
            return {RunStatus::noResults, std::nullopt};
        return {RunStatus::ok, std::move(buffer)};
    } catch (const cv::Exception &) {
        return {RunStatus::failed, std::nullopt};
    } catch (const std::exception &) {
        return {RunStatus::failed, std::nullopt};
    }
}

std::unique_ptr<SuperResolutionBackend> makeOpenCvSuperResolutionBackend()
{
    return std::make_unique<OpenCvSuperResolutionBackend>(ModelProbe::defaultProgram());
}

} // namespace kestrin
