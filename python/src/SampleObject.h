#pragma once
// One sample as Python sees it (quorlin.Sample): a record's place in the file, its size, label
// and lines, and its pixels as a numpy array that owns the buffer the reader filled from the
// file. A plain CPython type rather than a bound class: a data set makes millions of them, and
// the type's own slots make one, and read its fields, several times faster.

#include "PixelRecycler.h"

#include "PageReader.h"
#include "TcsRecord.h"

#include <Python.h>

#include <memory>

/// Adds the Sample type to the module and readies numpy's C interface; false with a Python
/// error set when either fails.
bool AddSampleType(PyObject* module);

/// Takes sample k of the page the reader holds: its pixels move into the numpy array, so the
/// reader holds none for that sample afterwards. When the array is freed its buffer goes to
/// the recycler, when one is given, and is released otherwise. A new reference, or null with
/// a Python error set. Needs the GIL.
PyObject* TakeSample(CPageReader& reader, int k, const std::shared_ptr<CPixelRecycler>& recycler = {});

/// A data set's item, (image, label), equal to (sample.image, sample.label) of the Sample that
/// TakeSample would make, made in two steps and without the Sample: TakeItemParts takes sample
/// k's pixels out of the reader (as TakeSample does) and keeps its size and label bytes, and
/// ImageAndLabel makes the tuple of them, the image owning the pixels. A reader of many records
/// takes every record's parts first and makes the items afterwards, one after another, while
/// the code and the decoder's tables that make them are at hand.
struct CItemParts {
    unsigned char label[tcs::kLabelBytes] = {}; ///< as a Sample holds it, zero-ended
    CPixelBuffer pixels;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};
/// Needs no GIL.
CItemParts TakeItemParts(CPageReader& reader, int k);
/// A new reference, or null with a Python error set. Needs the GIL.
PyObject* ImageAndLabel(CItemParts parts);

/// A Sample of `view` whose image owns `pixels` (moved in; an empty buffer gives a white image):
/// for readers that move the pixels out of the reader (TakePixels) and keep the rest of the
/// sample as a value (CTcsSample) while the GIL is released, and make the Samples afterwards.
/// A new reference, or null with a Python error set. Needs the GIL.
PyObject* MakeSampleWithPixels(const CSampleRef& view, CPixelBuffer pixels);

/// True for a quorlin.Sample.
bool IsSample(PyObject* object);

/// A Sample's record as it stands in its file, for writing it again, its pixels those of its
/// numpy array `image` (borrowed). Valid while the sample lives.
struct CStoredSample {
    bool bSound = false; ///< read whole and with no problem; only then is the form complete
    CTcsRecordValues record;
    PyObject* image = nullptr;
};
CStoredSample StoredSample(PyObject* sample);

/// A Sample as the drawing pass takes it, its spans over the sample's own fields and pixels:
/// valid while the sample lives and its image keeps its shape. std::invalid_argument when the
/// image is no longer the (height, width) uint8 array the sample was made with.
CSampleRef SampleForDrawing(PyObject* sample);
