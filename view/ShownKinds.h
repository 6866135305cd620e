#pragma once
// The samples of a kind that the marks tell (View > Show: dropped, flagged, changed, differing
// from their prediction), as a test that a pass beside the window can run: the records of the
// kind are taken from the marks and predictions when it is made, and it holds its own copy.

#include "ShowDlg.h"
#include "ShownSamples.h"

class CCurationDesk;
class CPredictionsDesk;

/// The test of a kind of the marks, as they stand now; null for a kind they do not tell.
CShownSamples::Keeps MarkedKeeps(CShowChoice::Kind kind, const CCurationDesk& desk, const CPredictionsDesk& predictions);
