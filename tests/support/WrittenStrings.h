#pragma once
// Strings of touching characters drawn from a CJK font, for the demo file: the characters of
// the label, each a little turned and shifted, set so close that neighbours touch, in dark
// ink on white paper, with a ground-truth line at each boundary. Needs a QGuiApplication.
#include "support/TcsBytes.h"

#include <random>

namespace tcs {

Record MakeWrittenString(std::mt19937& rng, int chars, int height);

} // namespace tcs
