// A super-resolution model file through the checks in front of the importer: they refuse it with
// a reason or pass it on, and the declared input of a model the contract takes is always one the
// contract allows. The importer itself is not run here: a model is tried in a child process
// before the importer sees it in ours, so what crashes inside the importer is contained there,
// and a fault this harness finds is one of our own.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/media/dnn/OpenCvSuperResolutionBackend.h"

LUMARO_FUZZ_TARGET(onnx_model)
{
    using kestrin::OpenCvSuperResolutionBackend;
    using kestrin::SuperResolutionModelInput;

    const auto declared = OpenCvSuperResolutionBackend::declaredInput(input);
    if (declared) {
        FUZZ_CHECK(declared->channels == 1 || declared->channels == 3);
        for (const auto &side : {declared->height, declared->width})
            FUZZ_CHECK(!side || (*side >= 1 && *side <= SuperResolutionModelInput::kMaxSide));
    }
    if (const auto refused = OpenCvSuperResolutionBackend::check(input))
        FUZZ_CHECK(!refused->isEmpty());
}
