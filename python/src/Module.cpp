// The compiled part of the quorlin package: the viewer's own page reader, from Python.
#include "ForkCount.h"
#include "SampleObject.h"
#include "TcsFileObject.h"
#include "TcsWriterObject.h"

PYBIND11_MODULE(_quorlin, module)
{
    module.doc() = "The TCS reader of the Quorlin viewer. Use the quorlin package, not this module.";
    module.attr("__version__") = QUORLIN_VERSION; // the project version, as the programs give it
    WatchForks();
    if (!AddSampleType(module.ptr()))
        throw pybind11::error_already_set();
    BindTcsFile(module);
    BindTcsWriter(module);
}
