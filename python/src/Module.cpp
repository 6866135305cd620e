// The compiled part of the quorlin package: the viewer's own page reader and drawing pass, from
// Python.
#include "Curation.h"
#include "DatasetItems.h"
#include "Drawing.h"
#include "Errors.h"
#include "Evaluating.h"
#include "Gallery.h"
#include "ForkCount.h"
#include "MetaTable.h"
#include "PartReading.h"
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
    BindPartReading(module);
    BindMetaTable(module);
    BindDatasetItems(module);
    BindDrawing(module);
    BindEvaluating(module);
    BindGallery(module);
    BindCuration(module);
    module.def("_raise_as", &RaiseFailureOfKind, pybind11::arg("kind"),
        "Raises what the module makes of a C++ failure of this kind, for its tests.");
}
