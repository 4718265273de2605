// A super-resolution model file: the importer and the contract check either load it or refuse
// it with a reason, and a loaded model always has an input the contract allows.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/media/dnn/OpenCvSuperResolutionBackend.h"

LUMARO_FUZZ_TARGET(onnx_model)
{
    using kestrin::OpenCvSuperResolutionBackend;
    using kestrin::SuperResolutionModelInput;
    using Status = kestrin::SuperResolutionBackend::LoadResult::Status;

    const auto declared = OpenCvSuperResolutionBackend::declaredInput(input);
    if (declared) {
        FUZZ_CHECK(declared->channels == 1 || declared->channels == 3);
        for (const auto &side : {declared->height, declared->width})
            FUZZ_CHECK(!side || (*side >= 1 && *side <= SuperResolutionModelInput::kMaxSide));
    }

    OpenCvSuperResolutionBackend backend;
    const auto result = backend.loadBytes(input);
    switch (result.status) {
    case Status::loaded:
        FUZZ_CHECK(declared.has_value());
        FUZZ_CHECK(backend.input() == declared);
        break;
    case Status::failed:
        FUZZ_CHECK(!result.error.isEmpty());
        FUZZ_CHECK(!backend.input());
        break;
    case Status::outsideContract:
        FUZZ_CHECK(!declared.has_value());
        FUZZ_CHECK(!backend.input());
        break;
    }
}
