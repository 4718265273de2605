// lumaro-model-probe: tries a super-resolution model in a process of its own (ModelProbe.h).
#include "Kestrin/media/dnn/ModelProbe.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    const int code = kestrin::ModelProbe::childMain();
    // The answer is out; the importer's teardown could only fail or take time after it.
    std::fflush(nullptr);
    std::_Exit(code);
}
