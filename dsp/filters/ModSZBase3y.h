#pragma once

// Third-order analog-prototype section: ModSZBase3y is ModSZBaseY<3>.
#include "dsp/filters/ModSZBaseY.h"
