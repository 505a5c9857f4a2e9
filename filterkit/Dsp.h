#pragma once

// Our filter-design kit: analogue prototypes, bilinear high-pass designs and
// the smoothed design that Miradel runs on its side channel.

#include "AnalogPrototype.h"
#include "GlideSection.h"
#include "HighPassDesign.h"
#include "Params.h"
#include "SmoothedFilterDesign.h"
