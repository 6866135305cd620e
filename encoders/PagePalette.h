#pragma once
// The colours of a page as the drawing pass draws it, told without drawing the page whole: a
// page of gigabytes is then written as palette indices, a third of the bytes of RGB.
//
// On a page drawn onto white, the rows of the samples' images hold the paper, the images' gray
// levels, black and white in the black-and-white copies and the lines' colour, each exactly (no
// smoothing, one image pixel a device pixel); everything else the pass draws, the labels' text
// above all, whose smoothing makes colours of its own, lies in the rows between the images,
// which are drawn here and read.

#include "PageReader.h"

#include <QRgb>

#include <vector>

/// A palette of 256 colours that holds every colour the drawing pass puts on the page's drawn
/// extent filled white, when they are at most 256 and all of them are certain; empty otherwise
/// (a label whose text reaches the rows of an image, or more colours than a palette holds).
/// Each gray level is at its own index, except the levels the page lacks whose places hold its
/// other colours. Needs the GUI application (it draws the rows between the images).
std::vector<QRgb> PagePalette(const CPageReader& page);
