/*
 * Tests SuperResolutionHelper, which takes an optional model path and a backend, and whose
 * upscale() turns an optional image and a factor into an optional image. Most tests inject
 * FakeBackend, whose Script the test owns: it sets the load outcome, run status and output size,
 * and afterwards the test reads how many runs happened and on which thread. upscaleOnWorker calls
 * upscale() from a separate QThread while the main thread runs its event loop, because the
 * in-progress flag is published on the main thread. Other tests load real ONNX fixtures through
 * OpenCvSuperResolutionBackend and call ModelProbe, which tries a model in a child program and
 * turns crashes, hangs and bad exits into load failures. Every log assertion goes through
 * LogCapture.
 */
#include "Kestrin/media/SuperResolutionHelper.h"
#include "Kestrin/media/dnn/ModelProbe.h"
#include "Kestrin/media/dnn/OpenCvSuperResolutionBackend.h"
#include "platform/testing/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

using namespace kestrin;
using platform::LogLevel;
using platform::testing::LogCapture;

namespace {

// Category the helper logs under; the log checks below filter on it so lines from other components
// do not count.
const QString kCategory = QStringLiteral("SuperResolutionHelper");

QString model(const char *name)
{
    // The fixture folder comes from the compile-time macro LUMARO_MEDIA_FIXTURES, joined by
    // literal concatenation, so the macro must expand to a string literal.
    return QStringLiteral(LUMARO_MEDIA_FIXTURES "/models/") + QLatin1String(name);
}

// Answers runs from a script and notes the thread each ran on.
class FakeBackend final : public SuperResolutionBackend
{
public:
    // Shared between the test and the fake, which holds only a raw pointer, so each Script must
    // outlive its helper. runs and runThread are atomic because run() writes them on the worker
    // thread while the test reads them on the main thread.
    struct Script
    {
        LoadResult load {LoadResult::Status::loaded, {}};
        RunResult::Status run = RunResult::Status::ok;
        // The helper resizes this buffer to the requested size; a {0, 0} output makes that resize
        // fail, which one failure case relies on.
        QSize outputSize {8, 8};
        std::atomic<int> runs = 0;
        std::atomic<QThread *> runThread = nullptr;
    };
    explicit FakeBackend(Script *script) : m_script(script) { }

    // The path is ignored, so any string such as "model" loads with the scripted result.
    LoadResult load(const QString &) override { return m_script->load; }
    RunResult run(const QImage &) override
    {
        // Counted and recorded before the status check, so failing runs are counted too.
        ++m_script->runs;
        m_script->runThread = QThread::currentThread();
        if (m_script->run != RunResult::Status::ok)
            return {m_script->run, std::nullopt};
        // Only the size of this buffer matters to the tests; its pixels are never set.
        auto buffer = PixelBuffer::create(m_script->outputSize.width(),
            m_script->outputSize.height(), std::uint32_t(PixelFormat::rgba32));
        return {RunResult::Status::ok, std::move(buffer)};
    }

private:
    Script *m_script;
};

// A single-colour ARGB32 image; upscale() needs a non-null image before it does any work.
QImage filled(QSize size, QColor color = Qt::gray)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Runs upscale() on a worker thread and waits for it with the event loop running, so the
// helper's hops to the main thread can complete.
std::optional<QImage> upscaleOnWorker(
    SuperResolutionHelper &helper, const std::optional<QImage> &image, double factor)
{
    // Written by the worker through the reference capture and read only after wait() has joined
    // the thread.
    std::optional<QImage> result;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { result = helper.upscale(image, factor); }));
    worker->start();
    // qWaitFor keeps the main event loop turning for up to 30 s; calling wait() at once would
    // block the main thread, so the helper's queued work there could never run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 30000));
    worker->wait();
    return result;
}

// The first argument of each emission, in order: {true, false} means the flag was raised once and
// then lowered once.
QList<bool> flagChanges(const QSignalSpy &spy)
{
    QList<bool> values;
    for (const auto &args : spy)
        values.append(args.at(0).toBool());
    return values;
}

TEST(SuperResolution, WithoutAPathEveryCallMissesTheRequest)
{
    LogCapture log;
    FakeBackend::Script script;
    SuperResolutionHelper helper(std::nullopt, std::make_unique<FakeBackend>(&script));
    EXPECT_EQ(log.messages(kCategory, LogLevel::Fault),
        QStringList {QStringLiteral("Unable to determine 'modelPath'")});
    // The spy is attached after construction, so only emissions caused by upscale() are counted.
    QSignalSpy flag(&helper, &SuperResolutionHelper::upscalingInProgressChanged);
    // Drops the constructor's line so the next check sees only the line from upscale().
    log.clear();
    EXPECT_FALSE(upscaleOnWorker(helper, filled({4, 4}), 2));
    EXPECT_EQ(log.messages(kCategory, LogLevel::Fault),
        QStringList {QStringLiteral("Unable to upscale: MLRequest is missing.")});
    EXPECT_EQ(flag.count(), 0);
    EXPECT_EQ(script.runs, 0);
}

TEST(SuperResolution, ModelsThatDoNotLoad)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.onnx"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("This is not a model.\n");
    }
    // vector.onnx is a real model for which declaredInput finds no usable input; it is the one
    // case refused with no log line at any level.
    const struct
    {
        QString path;
        std::optional<QString> error; // nothing: stops without a log line
    } cases[] = {
        {dir.filePath(QStringLiteral("absent.onnx")),
            QStringLiteral("There is no model file at the model path.")},
        {dir.path(), QStringLiteral("There is no model file at the model path.")},
        {text, QStringLiteral("The model file is not an ONNX model.")},
        {model("vector.onnx"), std::nullopt},
    };
    for (const auto &c : cases) {
        LogCapture log;
        SuperResolutionHelper helper(c.path);
        EXPECT_FALSE(helper.hasRequest()) << qPrintable(c.path);
        const QStringList errors = log.messages(kCategory, LogLevel::Error);
        // A nullopt error means no line at all for the category; otherwise exactly one Error line,
        // matched exactly unless the expected text is empty.
        if (!c.error) {
            EXPECT_TRUE(log.messages(kCategory).isEmpty()) << qPrintable(c.path);
        } else {
            ASSERT_EQ(errors.size(), 1) << qPrintable(c.path);
            if (c.error->isEmpty())
                EXPECT_FALSE(errors[0].isEmpty());
            else
                EXPECT_EQ(errors[0], *c.error);
        }
        QSignalSpy flag(&helper, &SuperResolutionHelper::upscalingInProgressChanged);
        log.clear();
        // Called directly on the main thread: the missing request is caught before any hop, so no
        // event loop is needed.
        EXPECT_FALSE(helper.upscale(filled({4, 4}), 2));
        EXPECT_TRUE(log.contains(QStringLiteral("Unable to upscale: MLRequest is missing.")));
        EXPECT_EQ(flag.count(), 0);
    }
}

// The result has the image's size in points times the factor, truncated. For example, 3 × 3 pixels
// at ratio 1 and factor 1.99 gives 5.97, which becomes 5; 200 × 100 at ratio 2 is 100 × 50 points
// and gives 250 × 125 at factor 2.5. The result's device pixel ratio is always reset to 1.
TEST(SuperResolution, ResultSizeIsPointsTimesFactorTruncated)
{
    const struct
    {
        QSize pixels;
        double ratio;
        double factor;
        QSize expected;
    } cases[] = {
        {{100, 50}, 1, 2.5, {250, 125}},
        {{200, 100}, 2, 2.5, {250, 125}}, // 100 × 50 points
        {{3, 3}, 1, 1.99, {5, 5}},
        {{7, 1}, 1, 1, {7, 1}},
    };
    for (const auto &c : cases) {
        FakeBackend::Script script;
        SuperResolutionHelper helper(
            QStringLiteral("model"), std::make_unique<FakeBackend>(&script));
        QImage image = filled(c.pixels);
        image.setDevicePixelRatio(c.ratio);
        const auto result = upscaleOnWorker(helper, image, c.factor);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->size(), c.expected);
        EXPECT_DOUBLE_EQ(result->devicePixelRatio(), 1.0);
    }
}

// Each case gets past the request and image checks, so the flag goes up and comes down exactly
// once whether the run succeeds, fails, has no results or leaves a buffer that cannot be resized.
TEST(SuperResolution, FailuresAfterTheModelStartsRaiseAndLowerTheFlagOnce)
{
    using Status = SuperResolutionBackend::RunResult::Status;
    const struct
    {
        Status run;
        QSize output;
        const char *message;
    } cases[] = {
        {Status::failed, {8, 8}, "Unable to upscale: Handler was unable to process request."},
        {Status::noResults, {8, 8}, "Unable to upscale: Request has no results."},
        {Status::ok, {0, 0}, "Unable to upscale: Could not resize pixelBuffer."},
        {Status::ok, {8, 8}, nullptr},
    };
    for (const auto &c : cases) {
        FakeBackend::Script script;
        script.run = c.run;
        script.outputSize = c.output;
        SuperResolutionHelper helper(
            QStringLiteral("model"), std::make_unique<FakeBackend>(&script));
        QSignalSpy flag(&helper, &SuperResolutionHelper::upscalingInProgressChanged);
        LogCapture log;
        const auto result = upscaleOnWorker(helper, filled({10, 10}), 2);
        // Only the case with no expected message yields an image.
        EXPECT_EQ(result.has_value(), c.message == nullptr);
        EXPECT_EQ(flagChanges(flag), (QList<bool> {true, false}));
        EXPECT_FALSE(helper.upscalingInProgress());
        EXPECT_EQ(script.runs, 1);
        // The backend ran off the main thread, here on the worker that upscaleOnWorker started.
        EXPECT_NE(script.runThread.load(), QThread::currentThread());
        if (c.message)
            EXPECT_EQ(log.messages(kCategory, LogLevel::Fault),
                QStringList {QString::fromLatin1(c.message)});
        else
            EXPECT_TRUE(log.messages(kCategory).isEmpty());
    }
}

// Every factor here fails the size check before the backend is called: runs stays 0 even though
// the flag is still raised and lowered. For example, 10 × 1e-9 truncates to a side of 0.
TEST(SuperResolution, BadFactorsFailAsTheResizeWithoutRunningTheModel)
{
    const struct
    {
        QSize size;
        double factor;
    } cases[] = {
        {{10, 10}, 0}, {{10, 10}, -2}, {{10, 10}, std::numeric_limits<double>::quiet_NaN()},
        {{10, 10}, std::numeric_limits<double>::infinity()}, {{10, 10}, 1e-9}, // sides of 0
        {{10, 10}, 1e9}, // sides beyond 31 bits
        {{1, 1}, 2.1e9}, // sides that fit, bytes that do not (nor in 64 bits)
        {{1, 1}, 30000}, // 3.6 GB
    };
    for (const auto &[size, factor] : cases) {
        FakeBackend::Script script;
        SuperResolutionHelper helper(
            QStringLiteral("model"), std::make_unique<FakeBackend>(&script));
        QSignalSpy flag(&helper, &SuperResolutionHelper::upscalingInProgressChanged);
        LogCapture log;
        EXPECT_FALSE(upscaleOnWorker(helper, filled(size), factor)) << factor;
        EXPECT_EQ(log.messages(kCategory, LogLevel::Fault),
            QStringList {QStringLiteral("Unable to upscale: Could not resize pixelBuffer.")});
        EXPECT_EQ(flagChanges(flag), (QList<bool> {true, false}));
        EXPECT_EQ(script.runs, 0);
    }
}

// Both inputs are rejected before the flag is touched. A missing image logs at Info, while a null
// QImage logs at Fault.
TEST(SuperResolution, MissingAndNullImagesLeaveTheFlagAlone)
{
    FakeBackend::Script script;
    SuperResolutionHelper helper(QStringLiteral("model"), std::make_unique<FakeBackend>(&script));
    QSignalSpy flag(&helper, &SuperResolutionHelper::upscalingInProgressChanged);
    LogCapture log;
    EXPECT_FALSE(helper.upscale(std::nullopt, 2));
    EXPECT_EQ(log.messages(kCategory, LogLevel::Info),
        QStringList {QStringLiteral("Unable to upscale: NSImage is missing.")});
    log.clear();
    EXPECT_FALSE(helper.upscale(QImage(), 2));
    EXPECT_EQ(log.messages(kCategory, LogLevel::Fault),
        QStringList {
            QStringLiteral("Unable to upscale: Could not create 'ciImage' from NSImage.")});
    EXPECT_EQ(flag.count(), 0);
}

// Called from the main thread, the flag changes immediately, so both emissions are recorded
// without an event loop. Here a 4 × 4 image at factor 2 comes back 8 × 8.
TEST(SuperResolution, AMainThreadCallSetsTheFlagDirectly)
{
    FakeBackend::Script script;
    SuperResolutionHelper helper(QStringLiteral("model"), std::make_unique<FakeBackend>(&script));
    QSignalSpy flag(&helper, &SuperResolutionHelper::upscalingInProgressChanged);
    const auto result = helper.upscale(filled({4, 4}), 2);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), QSize(8, 8));
    EXPECT_EQ(flagChanges(flag), (QList<bool> {true, false}));
}

// Colour a goes where x + y is odd and colour b where it is even, so neighbouring pixels always
// differ and any blending by the model would show.
QImage checkerboard(QSize size, QColor a, QColor b)
{
    QImage image(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, (x + y) % 2 ? a : b);
    return image;
}

// Every output pixel is the input pixel it covers: the model's own doubling, untouched.
void expectExactDoubling(const QImage &input, const QImage &output)
{
    // The size check comes first, because the loop below indexes the input at half of each output
    // coordinate.
    ASSERT_EQ(output.size(), input.size() * 2);
    const QImage in = input.convertToFormat(QImage::Format_RGBA8888);
    const QImage out = output.convertToFormat(QImage::Format_RGBA8888);
    int wrong = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            wrong += out.pixel(x, y) != in.pixel(x / 2, y / 2);
    EXPECT_EQ(wrong, 0);
}

TEST(SuperResolution, ModelsDoubleACheckerboardExactly)
{
    const struct
    {
        const char *model;
        QImage image;
    } cases[] = {
        {"luma-x2.onnx", checkerboard({32, 32}, Qt::black, Qt::white)},
        {"rgb-x2.onnx", checkerboard({16, 16}, QColor(200, 30, 60), QColor(20, 180, 90))},
        {"dynamic-x2.onnx", checkerboard({40, 24}, Qt::black, Qt::white)},
    };
    for (const auto &c : cases) {
        LogCapture log;
        SuperResolutionHelper helper(model(c.model));
        // The captured log is added to the failure message so a load failure shows its reason.
        ASSERT_TRUE(helper.hasRequest()) << c.model << qPrintable(log.messages().join('\n'));
        const auto result = upscaleOnWorker(helper, c.image, 2);
        ASSERT_TRUE(result) << c.model << qPrintable(log.messages().join('\n'));
        SCOPED_TRACE(c.model);
        expectExactDoubling(c.image, *result);
    }
}

TEST(SuperResolution, FixedInputsAreStretchedAndFreeOnesCapped)
{
    // A fixed-size model stretches any image to its input; the result still has the
    // requested size.
    SuperResolutionHelper luma(model("luma-x2.onnx"));
    // luma-x2 declares a fixed 32 × 32 input, so this 50 × 20 image is stretched to fit. Factor 3
    // still yields 150 × 60, and a flat grey stays within 1 of 90 at the centre.
    const auto stretched = upscaleOnWorker(luma, filled({50, 20}, QColor(90, 90, 90)), 3);
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->size(), QSize(150, 60));
    EXPECT_NEAR(qRed(stretched->pixel(75, 30)), 90, 1);

    // An image larger than 2048 px goes to a free-size model scaled down to fit.
    EXPECT_EQ(OpenCvSuperResolutionBackend::inputSize({1, std::nullopt, std::nullopt}, {3000, 20}),
        QSize(2048, 14));
    // Declared sides are returned as they are, whatever the image size.
    EXPECT_EQ(OpenCvSuperResolutionBackend::inputSize({3, 16, 16}, {3000, 20}), QSize(16, 16));
    SuperResolutionHelper dynamic(model("dynamic-x2.onnx"));
    // At factor 1 the result keeps the original 3000 × 20 even though the model saw a reduced
    // input; each channel stays within 2 of the source colour.
    const auto large = upscaleOnWorker(dynamic, filled({3000, 20}, QColor(60, 120, 180)), 1);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->size(), QSize(3000, 20));
    const QColor middle = large->pixelColor(1500, 10);
    EXPECT_NEAR(middle.red(), 60, 2);
    EXPECT_NEAR(middle.green(), 120, 2);
    EXPECT_NEAR(middle.blue(), 180, 2);
}

TEST(SuperResolution, DeclaredInputs)
{
    // This uses EXPECT rather than ASSERT because the lambda returns a value; if the open fails,
    // the bytes are empty and declaredInput rejects them.
    const auto read = [](const char *name) {
        QFile f(model(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return OpenCvSuperResolutionBackend::declaredInput(f.readAll());
    };
    // The first field is 1 or 3 across these models, followed by the declared sides, which are
    // nullopt when the model leaves them free.
    EXPECT_EQ(read("luma-x2.onnx"), (SuperResolutionModelInput {1, 32, 32}));
    EXPECT_EQ(read("rgb-x2.onnx"), (SuperResolutionModelInput {3, 16, 16}));
    EXPECT_EQ(read("dynamic-x2.onnx"), (SuperResolutionModelInput {1, std::nullopt, std::nullopt}));
    EXPECT_FALSE(read("vector.onnx"));
    EXPECT_FALSE(OpenCvSuperResolutionBackend::declaredInput(QByteArray("not a model")));
    EXPECT_FALSE(OpenCvSuperResolutionBackend::declaredInput(QByteArray()));
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // On failure this records a test failure and returns empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

TEST(SuperResolution, ModelsThatWouldTakeTheProgramDownAreRefusedWithOneLine)
{
    // The importer's crash in the probe is what this test is about: in a sanitized build the
    // probe leaves the signal to the system, as an unsanitized one does, instead of reporting it.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    // A colon is added only when earlier options exist, so they are kept ahead of the two new
    // ones.
    qputenv("ASAN_OPTIONS",
        sanitizer + (sanitizer.isEmpty() ? "" : ":") + "handle_segv=0:handle_sigfpe=0");
    // The guard runs even when an ASSERT below returns early, so later tests see the original
    // environment.
    const auto restore = qScopeGuard([&] {
        if (sanitizer.isNull())
            qunsetenv("ASAN_OPTIONS");
        else
            qputenv("ASAN_OPTIONS", sanitizer);
    });
    const struct
    {
        const char *model;
        QString error; // empty: any one line
    } cases[] = {
        {"conv-group0.onnx", QStringLiteral("The node 'Conv' has a group below 1.")},
        {"convtranspose-rank0.onnx", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        LogCapture log;
        SuperResolutionHelper helper(model(c.model));
        EXPECT_FALSE(helper.hasRequest());
        const QStringList errors = log.messages(kCategory, LogLevel::Error);
        ASSERT_EQ(errors.size(), 1) << qPrintable(log.messages().join('\n'));
        if (c.error.isEmpty())
            EXPECT_FALSE(errors[0].isEmpty());
        else
            EXPECT_EQ(errors[0], c.error);
        EXPECT_FALSE(errors[0].contains('\n'));
    }
    // The child path itself on both files: the probe comes back with a refusal (the first from
    // the checks it runs too, the second from the importer's crash), and this process is still
    // here to read it.
    const QString probe = ModelProbe::defaultProgram();
    // tryModel is called directly with the default probe program, without going through a helper.
    for (const char *name : {"conv-group0.onnx", "convtranspose-rank0.onnx"}) {
        const auto tried = ModelProbe::tryModel(probe, bytesOf(model(name)));
        EXPECT_EQ(tried.status, SuperResolutionBackend::LoadResult::Status::failed) << name;
        EXPECT_FALSE(tried.error.isEmpty()) << name;
    }
    // And a model it can run comes back loaded.
    EXPECT_EQ(ModelProbe::tryModel(probe, bytesOf(model("dynamic-x2.onnx"))).status,
        SuperResolutionBackend::LoadResult::Status::loaded);
}

TEST(SuperResolution, TheProbeReportsCrashesHangsAndAbsence)
{
    QTemporaryDir dir;
    // Writes a shell script with the given body and makes it readable, writable and executable by
    // its owner.
    const auto script = [&](const char *name, const char *body) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const struct
    {
        QString program;
        QString error;
    } cases[] = {
        {script("segv", "kill -SEGV $$"),
            QStringLiteral("The model importer crashed on the model (SIGSEGV).")},
        {script("fpe", "kill -FPE $$"),
            QStringLiteral("The model importer crashed on the model (SIGFPE).")},
        {script("hang", "exec sleep 30"),
            QStringLiteral("The model did not load within 0.5 seconds.")},
        {script("exits", "exit 3"), QStringLiteral("The model importer ended with code 3.")},
        {script("babbles", "echo hello"), QStringLiteral("The model importer gave no answer.")},
        {dir.filePath(QStringLiteral("absent")),
            QStringLiteral("The model could not be tried: absent did not start.")},
        // A relative path would run what the current folder holds; no folder runs nothing.
        {QStringLiteral("./loads"),
            QStringLiteral("The model could not be tried: the probe program was not found.")},
        {QString(),
            QStringLiteral("The model could not be tried: the probe program was not found.")},
    };
    // Printing "loaded" is enough for tryModel to report success. The script is checked here by
    // absolute path; in the loop its relative path "./loads" must still be refused.
    const QString loads = script("loads", "echo loaded");
    ASSERT_EQ(ModelProbe::tryModel(loads, bytesOf(model("dynamic-x2.onnx"))).status,
        SuperResolutionBackend::LoadResult::Status::loaded);
    // With the current folder set to dir, "./loads" would resolve to a real script, so the refusal
    // below cannot be put down to the file being absent. The guard restores the old folder.
    const QString current = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const auto restore = qScopeGuard([&] { QDir::setCurrent(current); });
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.program));
        // The 500 ms limit is what the hang case's "0.5 seconds" message reports.
        const auto tried = ModelProbe::tryModel(c.program, bytesOf(model("dynamic-x2.onnx")), 500);
        EXPECT_EQ(tried.status, SuperResolutionBackend::LoadResult::Status::failed);
        EXPECT_EQ(tried.error, c.error);
    }
    // Without the probe nothing is imported.
    OpenCvSuperResolutionBackend backend(dir.filePath(QStringLiteral("absent")));
    EXPECT_EQ(backend.load(model("dynamic-x2.onnx")).status,
        SuperResolutionBackend::LoadResult::Status::failed);
    EXPECT_FALSE(backend.input());
}

TEST(SuperResolution, EmptyOptionalResizeInputsAndNewerFormatVersionsLoad)
{
    const struct
    {
        const char *model;
        QImage image;
        QSize result;
    } cases[] = {
        {"resize-roi-empty.onnx", checkerboard({12, 10}, Qt::black, Qt::white), {24, 20}},
        {"resize-sizes.onnx", checkerboard({16, 16}, Qt::black, Qt::white), {32, 32}},
        {"ir9-x2.onnx", checkerboard({10, 6}, Qt::black, Qt::white), {20, 12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        LogCapture log;
        SuperResolutionHelper helper(model(c.model));
        ASSERT_TRUE(helper.hasRequest()) << qPrintable(log.messages().join('\n'));
        const auto result = upscaleOnWorker(helper, c.image, 2);
        ASSERT_TRUE(result) << qPrintable(log.messages().join('\n'));
        expectExactDoubling(c.image, *result);
    }
    // An empty weight anywhere else is still refused.
    const auto check = [](const char *name) {
        return OpenCvSuperResolutionBackend::check(bytesOf(model(name)));
    };
    for (const char *name :
        {"resize-roi-empty.onnx", "resize-sizes.onnx", "ir9-x2.onnx", "dynamic-x2.onnx"})
        EXPECT_EQ(check(name), std::nullopt) << name;
    EXPECT_EQ(check("conv-empty-bias.onnx"),
        QStringLiteral("The weight 'bias' does not hold as many values as its shape says."));
}

// The helper is built on a std::thread that has already ended, yet both flag emissions still reach
// a handler on the main thread.
TEST(SuperResolution, AHelperMadeOnAThreadThatEndedPublishesOnTheMainThread)
{
    FakeBackend::Script script;
    std::unique_ptr<SuperResolutionHelper> helper;
    // Joined at once, so the helper exists before any use on the main thread.
    std::thread([&] {
        helper = std::make_unique<SuperResolutionHelper>(
            QStringLiteral("model"), std::make_unique<FakeBackend>(&script));
    }).join();
    ASSERT_TRUE(helper->hasRequest());
    QList<QThread *> publishedOn;
    QObject::connect(helper.get(), &SuperResolutionHelper::upscalingInProgressChanged,
        [&publishedOn] { publishedOn.append(QThread::currentThread()); });
    const auto result = upscaleOnWorker(*helper, filled({4, 4}), 2);
    ASSERT_TRUE(result);
    EXPECT_EQ(publishedOn, (QList<QThread *> {QThread::currentThread(), QThread::currentThread()}));
    EXPECT_FALSE(helper->upscalingInProgress());
}

} // namespace
