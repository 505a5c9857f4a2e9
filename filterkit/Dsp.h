#pragma once

// Our filter-design kit: analogue prototypes, bilinear high-pass designs, and
// the pieces a gliding design is made of (a parameter ramp, a cascade of
// sections, a crossfade).

#include "AnalogPrototype.h"
#include "Crossfade.h"
#include "GlidingHighPass.h"
#include "HighPassDesign.h"
#include "ParameterRamp.h"
#include "SectionCascade.h"
