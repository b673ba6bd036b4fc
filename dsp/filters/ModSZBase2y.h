#pragma once

// Second-order analog-prototype section: ModSZBase2y is ModSZBaseY<2>.
#include "dsp/filters/ModSZBaseY.h"
