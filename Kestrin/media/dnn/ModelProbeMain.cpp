// lumaro-model-probe: tries a super-resolution model in a process of its own (ModelProbe.h).
#include "Kestrin/media/dnn/ModelProbe.h"

int main()
{
    return kestrin::ModelProbe::childMain();
}
