/*
 * Rewritten units end with a nonzero second byte, so normalizing a label twice changes nothing
 * more.
 */
#include "TcsFormat.h"

namespace tcs {

void NormalizeLabel(int nLength, unsigned char* pLabel)
{
    for (int u = 0; u + 1 < nLength; u += 2) {
        unsigned char& first = pLabel[u];
        unsigned char& second = pLabel[u + 1];
        if (second != 0)
            continue;
        if (first == '~') {
            first = 0xA1;
            second = 0xAB;
        } else {
            // Must precede the overwrite of first: 'A' (0x41, 0x00) becomes 0xA3, 0xC1.
            second = static_cast<unsigned char>(first | 0x80);
            first = 0xA3;
        }
    }
}

} // namespace tcs
