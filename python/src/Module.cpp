// The compiled part of the quorlin package: the viewer's own page reader, from Python.
#include "SampleObject.h"
#include "TcsFileObject.h"

PYBIND11_MODULE(_quorlin, module)
{
    module.doc() = "The TCS reader of the Quorlin viewer. Use the quorlin package, not this module.";
    BindSample(module);
    BindTcsFile(module);
}
