#pragma once
#include "Resources.h"

/// Quorlin's resources: the string table, menu 128, accelerator table 128, toolbar 128 with
/// its bitmap, and icons 128 and 129.
const CResourceTable& QuorlinResources();
