#pragma once
// One sample of the page held, as tcstool prints it in JSON: width, height, line_count (as
// read), lines ([x1, y1, x2, y2], those a sample holds), label (hexadecimal bytes) and text.
#include "PageReader.h"

#include <QJsonObject>

namespace tool {

QJsonObject SampleJson(const CSampleRef& sample);

} // namespace tool
